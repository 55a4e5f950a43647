// The verdicts of corbel serve's health checks (/api/v1/health) that are not ok, the worst
// first as the server orders them. The same checks as corbel check and the ptp_check_status
// metric: the page judges nothing itself.

import {clockLink, element, setText} from './format.js';

const WORDS = {critical: 'Critical', warning: 'Warning', unknown: 'Unknown'};

// The checks of `health` that are not ok, optionally of one domain only.
export function findingsOf(health, domain) {
  return (health?.checks || []).filter((check) => check.verdict !== 'ok' &&
      (domain === undefined || check.domain === domain));
}

// A domain's check links to the hierarchy, where its clocks are drawn (unless shown there);
// a clock's to the clock.
function itemLink(check, inHierarchy) {
  if (!check.item.startsWith('domain ')) {
    return clockLink(check.item);
  }
  if (inHierarchy) {
    return element('span', 'item', check.item);
  }
  const link = element('a', '', check.item);
  link.href = '#/hierarchy';
  return link;
}

export function findingElement(check, inHierarchy = false) {
  const item = element('li', 'finding verdict-' + check.verdict);
  item.dataset.check = check.check;
  item.dataset.item = check.item;
  item.append(element('span', 'badge', WORDS[check.verdict] || check.verdict),
      itemLink(check, inHierarchy),
      element('span', 'check', check.check), element('span', 'message', check.message));
  return item;
}

let shown = null;

// The overview's list: rebuilt only when a finding changed, so that focus on a link stays.
export function renderFindings(health, list, summary) {
  const findings = findingsOf(health);
  const signature = JSON.stringify(findings.map((check) =>
    [check.check, check.item, check.verdict, check.message]));
  if (health) {
    const total = Object.values(health.counts).reduce((sum, count) => sum + count, 0);
    setText(summary, findings.length === 0 ? `All ${total} health checks are ok.` :
      `${findings.length} of ${total} health checks are not ok.`);
  } else {
    setText(summary, 'The health checks have not run yet.');
  }
  if (signature === shown) {
    return;
  }
  shown = signature;
  const focused = list.contains(document.activeElement) ?
    document.activeElement.getAttribute('href') : null;
  list.replaceChildren(...findings.map((check) => findingElement(check)));
  if (focused) {
    list.querySelector(`a[href="${CSS.escape(focused)}"]`)?.focus();
  }
}
