// The hierarchy of each domain: the grandmaster on top and every clock port under the port
// that it follows (its parent port identity). What is wrong is what corbel serve's health
// checks found in the domain and its clocks (/api/v1/health), as corbel check says it: the
// drawing only shows where each clock hangs.

import {findingElement, findingsOf} from './findings.js';
import {clockLink, element, identityOf, isRead, valueText, wordText} from './format.js';

function text(clock, name) {
  const value = clock.values[name];
  return isRead(value) ? String(value.value) : '';
}

// IEEE 1588 port states in which a port serves no clock: INITIALIZING, FAULTY, DISABLED,
// LISTENING. A clock that has found no master reports itself as grandmaster meanwhile.
const IDLE_STATES = new Set([1, 2, 3, 4]);

function isGrandmaster(clock) {
  return identityOf(text(clock, 'grandmasterIdentity')) === identityOf(clock.clockIdentity) &&
      !IDLE_STATES.has(clock.values.portState?.value);
}

// Links each clock of one domain to its parent; answers the top nodes.
function linkDomain(clocks) {
  const nodes = clocks.map((clock) => ({clock, children: []}));
  const byItem = new Map(nodes.map((node) => [node.clock.item.toUpperCase(), node]));
  const byIdentity = new Map();
  nodes.forEach((node) => byIdentity.has(identityOf(node.clock.item)) ||
      byIdentity.set(identityOf(node.clock.item), node));
  const tops = [];
  const absent = new Map();  // parent port identity that no clock answers for -> its node
  for (const node of nodes) {
    const parent = text(node.clock, 'parentPortIdentity').toUpperCase();
    if (!parent || identityOf(parent) === identityOf(node.clock.clockIdentity)) {
      tops.push(node);
      continue;
    }
    let target = byItem.get(parent) || byIdentity.get(identityOf(parent));
    if (!target) {
      target = absent.get(parent);
      if (!target) {
        target = {absent: parent, children: []};
        absent.set(parent, target);
      }
    }
    target.children.push(node);
  }
  const grandmasters = tops.filter((node) => isGrandmaster(node.clock));
  tops.sort((a, b) => grandmasters.includes(b) - grandmasters.includes(a));
  return {tops: [...tops, ...absent.values()], grandmasters, nodes};
}

// The clocks that no walk from a top reaches: they follow each other in a loop, and are
// drawn from the first of them.
function unreached(linked) {
  const reached = new Set();
  const walk = (node) => {
    if (node.clock) {
      reached.add(node);
    }
    node.children.forEach(walk);
  };
  linked.tops.forEach(walk);
  return linked.nodes.filter((node) => !reached.has(node));
}

// `seen` holds the nodes already drawn in this domain: ports that follow each other in a loop
// are drawn once, and the port that closes the loop is named, not drawn again.
function nodeElement(node, grandmasters, top, seen) {
  seen.add(node);
  const item = element('li', 'node');
  const card = element('div', 'card');
  item.append(card);
  if (!node.clock) {
    item.classList.add('absent');
    card.append(element('span', 'item', node.absent), element('span', 'badge', 'not answering'));
  } else {
    const clock = node.clock;
    item.dataset.item = clock.item;
    item.classList.toggle('vanished', !clock.present);
    card.append(clockLink(clock.item));
    if (grandmasters.includes(node)) {
      item.classList.add('grandmaster');
      card.append(element('span', 'badge gm', 'grandmaster'));
    } else if (top) {
      card.append(element('span', 'badge', 'follows no master'));
    }
    if (!clock.present) {
      card.append(element('span', 'badge', 'vanished'));
    }
    const facts = [wordText(clock.values.portState), 'priority1 ' + text(clock, 'priority1'),
      'clock class ' + valueText(clock.values.clockClass),
      'steps removed ' + text(clock, 'stepsRemoved')];
    const description = text(clock, 'userDescription');
    card.append(element('span', 'facts', facts.join(' · ') + (description ? ' · ' + description : '')));
  }
  if (node.children.length > 0) {
    const list = element('ul');
    node.children.forEach((child) => list.append(seen.has(child) ?
      element('li', 'node loop', 'back to ' + child.clock.item + ' (a loop)') :
      nodeElement(child, grandmasters, false, seen)));
    item.append(list);
  }
  return item;
}

function domainElement(domain, clocks, findings) {
  const linked = linkDomain(clocks);
  const loop = unreached(linked);
  const section = element('section', 'domain');
  section.dataset.domain = domain;
  section.setAttribute('aria-labelledby', 'domain-' + domain);
  const title = element('h3', '', 'Domain ' + domain);
  title.id = 'domain-' + domain;
  section.append(title);
  if (findings.length > 0) {
    const problems = element('ul', 'problems');
    problems.append(...findings.map((check) => findingElement(check, true)));
    section.append(problems);
  }
  const tree = element('ul', 'tree');
  const seen = new Set();
  for (const node of [...linked.tops, ...loop]) {
    if (!seen.has(node)) {
      tree.append(nodeElement(node, linked.grandmasters, linked.tops.includes(node), seen));
    }
  }
  section.append(tree);
  return section;
}

let shown = '';

export function renderHierarchy(clocks, health, container) {
  const findings = findingsOf(health);
  const signature = JSON.stringify([clocks.map((clock) => [clock.item, clock.present, clock.domain,
    ['portState', 'priority1', 'clockClass', 'stepsRemoved', 'userDescription',
      'parentPortIdentity', 'grandmasterIdentity'].map((name) => valueText(clock.values[name]))]),
  findings.map((check) => [check.check, check.item, check.verdict, check.message])]);
  if (signature === shown) {
    return;
  }
  shown = signature;
  const focused = container.contains(document.activeElement) ?
    document.activeElement.getAttribute('href') : null;
  const domains = [...new Set(clocks.map((clock) => clock.domain))].sort((a, b) => a - b);
  container.replaceChildren(...domains.map((domain) =>
    domainElement(domain, clocks.filter((clock) => clock.domain === domain),
        findingsOf(health, domain))));
  if (clocks.length === 0) {
    container.append(element('p', '', 'No clock has answered yet.'));
  }
  if (focused) {
    container.querySelector(`a[href="${CSS.escape(focused)}"]`)?.focus();
  }
}
