// The explorer page in a real browser (Debian's chromium) against corbel serve.
// Environment (tools/explorer sets it): EXPLORER_URL (the server), EXPLORER_TOKEN (its write
// token), EXPLORER_CLOCKS (how many clock ports it lists), EXPLORER_WRITABLE (a clock that
// accepts SET), EXPLORER_FOLLOWER (a slave of another listed clock), EXPLORER_SHOTS (a folder
// for the screenshots), EXPLORER_READ_ONLY=1 when the server runs with --read-only (then only
// the form's absence is checked).
import assert from 'node:assert/strict';
import {mkdirSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import {chromium} from 'playwright-core';

const base = process.env.EXPLORER_URL;
const writable = process.env.EXPLORER_WRITABLE;
const follower = process.env.EXPLORER_FOLLOWER;
const shots = process.env.EXPLORER_SHOTS || 'build/explorer';
const readOnly = process.env.EXPLORER_READ_ONLY === '1';
const errors = [];
let context;
let profile;

async function api(path) {
  const response = await fetch(base + path);
  assert.equal(response.status, 200, path);
  return response.json();
}

// Waits for a condition of the clocks themselves (a slave takes a few seconds to follow).
async function until(condition, what) {
  for (let attempt = 0; attempt < 60; attempt++) {
    if (await condition()) {
      return;
    }
    await new Promise((resolve) => setTimeout(resolve, 500));
  }
  assert.fail('waited 30 s in vain for ' + what);
}

// A new tab (the previous one closed): its own session storage, so no write token is kept.
let page;
async function open(hash) {
  await page?.close();
  page = await context.newPage();
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(base + '/' + hash);
  return page;
}

const shot = (page, name, fullPage = true) => page.screenshot({path: join(shots, name), fullPage});
const clock = async (item) => (await api('/api/v1/clocks/' + item)).values;
const writesSince = async (id) => (await api('/api/v1/events?since=' + id)).events
    .filter((event) => event.item === writable && event.kind === 'written');

before(async () => {
  mkdirSync(shots, {recursive: true});
  profile = mkdtempSync(join(tmpdir(), 'explorer-profile-'));
  context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', '--headless', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run'],
    viewport: {width: 1280, height: 960},
  });
  context.setDefaultTimeout(15000);
});

after(async () => {
  await context?.close();
  rmSync(profile, {recursive: true, force: true});
});

test('the overview lists every clock with its port state in words', {skip: readOnly}, async () => {
  const {clocks} = await api('/api/v1/clocks');
  assert.equal(clocks.length, Number(process.env.EXPLORER_CLOCKS));
  page = await open('');
  await page.waitForFunction((n) => document.querySelectorAll('#clocks tbody tr').length === n &&
      !document.querySelector('#clocks td[data-column=lastRead]:empty'), clocks.length);
  const rows = await page.$$eval('#clocks tbody tr', (all) => all.map((row) =>
    [row.dataset.item, row.querySelector('[data-column=portState]').textContent]));
  assert.deepEqual(rows.map(([item]) => item), clocks.map((each) => each.item));
  // The words are the server's (corbel's formatter); the page shows the number where it has none.
  const shape = clocks.every((each) => each.values.portState.word) ? /^[A-Z_]+$/ : /^\d+$/;
  assert.ok(rows.every(([, state]) => shape.test(state)), JSON.stringify(rows));
  await shot(page, 'overview.png');
});

test('the hierarchy: each domain grandmaster on top, a slave under its master', {skip: readOnly}, async () => {
  const parentOf = async () => (await clock(follower)).parentPortIdentity.value;
  await until(async () => !(await parentOf()).startsWith(follower.split(':')[0]), 'the slave');
  const {clocks} = await api('/api/v1/clocks');
  page = await open('#/hierarchy');
  await page.locator(`li[data-item="${await parentOf()}"] li[data-item="${follower}"]`).waitFor();
  for (const domain of new Set(clocks.map((each) => each.domain))) {
    const grandmaster = clocks.find((each) => each.domain === domain)
        .values.grandmasterIdentity.value;
    const top = await page.locator(`section[data-domain="${domain}"] .tree > li`).first()
        .getAttribute('data-item');
    assert.equal(top.split(':')[0], grandmaster, `domain ${domain}`);
  }
  await shot(page, 'hierarchy.png');
});

// Faults the private network does not have, made by the answers the page reads: in domain 5
// a second grandmaster that has vanished, a parent that does not answer, two ports in a loop;
// the findings are the server's health checks, which the page shows as they come.
const finding = (check, item, domain, verdict, message) =>
  ({check, item, domain, verdict, value: '-', message});
async function withHealth(checks, action) {
  const counts = {ok: 0, warning: 0, critical: 0, unknown: 0};
  checks.forEach((check) => { counts[check.verdict] += 1; });
  const health = /\/api\/v1\/health(\?|$)/;
  await context.route(health, (route) => route.fulfill({json: {status: 'critical',
    clocks: 1, domains: 1, counts, checks}}));
  try {
    await action();
  } finally {
    await context.unroute(health);
  }
}

test('the hierarchy shows the health checks of each domain, and a vanished clock', {skip: readOnly}, async () => {
  const {clocks} = await api('/api/v1/clocks');
  const port = (name) => `02-00-00-FF-FE-00-00-${name}:1`;
  const fake = (name, parent, portState, present = true) => ({...clocks[0], item: port(name),
    clockIdentity: port(name).split(':')[0], domain: 5, present, values: {...clocks[0].values,
      parentPortIdentity: {value: parent},
      portState: {value: portState, word: portState === 6 ? 'MASTER' : 'SLAVE'},
      grandmasterIdentity: {value: port('A1').split(':')[0]}}});
  const faulty = [fake('A1', port('A1'), 6), fake('B2', port('B2'), 6, false),
    fake('C3', port('D4'), 9), fake('E5', port('F6'), 9), fake('F6', port('E5'), 9)];
  faulty[1].values.grandmasterIdentity = {value: port('B2').split(':')[0]};
  const said = ['2 grandmasters in domain 5', 'the parent of C3 does not answer'];
  await context.route('**/api/v1/clocks', (route) =>
    route.fulfill({json: {clocks: [...clocks, ...faulty]}}));
  try {
    await withHealth([finding('grandmaster-count', 'domain 5', 5, 'critical', said[0]),
      finding('parent-answers', 'domain 5', 5, 'warning', said[1]),
      finding('offset', port('C3'), 6, 'critical', 'another domain'),
      finding('answers', port('A1'), 5, 'ok', 'answers')], async () => {
      page = await open('#/hierarchy');
      const problems = page.locator('section[data-domain="5"] .problems li');
      await problems.first().waitFor();
      assert.deepEqual(await problems.locator('.message').allTextContents(), said);
      await page.locator(`li.vanished[data-item="${port('B2')}"] .badge`, {hasText: 'vanished'})
          .waitFor();
      await shot(page, 'hierarchy-faults.png');
      await page.click('header nav a[data-view=overview]');
      await page.locator(`#clocks tr.vanished[data-item="${port('B2')}"]`).waitFor();
    });
  } finally {
    await context.unroute('**/api/v1/clocks');
  }
});

// The private network's clocks answer over UDP/IPv4; the other transports are made by the
// answers the page reads.
test('the transport and interface of each clock: a column and a group of its page', {skip: readOnly}, async () => {
  const {clocks} = await api('/api/v1/clocks');
  assert.ok(clocks.every((each) => each.transport === 'udp4' && each.interface), 'udp4 on a link');
  const reached = [['udp6', 'br0', 'fe80::211:22ff:fe33:4455%br0'], ['l2', 'br0', '02:11:22:33:44:66'],
    ['uds', null, '/var/run/ptp4l']];
  const stub = (each, index) => index >= reached.length ? each : {...each,
    transport: reached[index][0], interface: reached[index][1], values: {...each.values,
      transport: {value: reached[index][0]}, interface: {value: reached[index][1] || ''},
      peerAddress: {value: reached[index][2]}}};
  const first = stub(await api('/api/v1/clocks/' + clocks[0].item), 0);
  await context.route('**/api/v1/clocks', (route) =>
    route.fulfill({json: {clocks: clocks.map(stub)}}));
  await context.route('**/api/v1/clocks/' + clocks[0].item, (route) => route.fulfill({json: first}));
  try {
    page = await open('');
    const cells = '#clocks td[data-column=transport]';
    await page.waitForFunction((s) => document.querySelector(s)?.textContent === 'udp6 on br0', cells);
    const shown = await page.$$eval(cells, (all) => all.map((cell) => cell.textContent));
    assert.deepEqual(shown.slice(0, 3), ['udp6 on br0', 'l2 on br0', 'uds']);
    assert.match(shown[3] || 'udp4 on x', /^udp4 on \S+$/);
    await shot(page, 'overview-transport.png');
    page = await open('#/clock/' + encodeURIComponent(clocks[0].item));
    const peer = page.locator('#groups tr[data-name=peerAddress] td');
    await peer.waitFor();
    assert.equal(await peer.textContent(), 'fe80::211:22ff:fe33:4455%br0');
    assert.ok((await page.textContent('#clockState')).includes('udp6 on br0'));
    await shot(page, 'clock-transport.png');
  } finally {
    await context.unroute('**/api/v1/clocks');
    await context.unroute('**/api/v1/clocks/' + clocks[0].item);
  }
});

test('the overview opens with what is not ok, the worst first, each linked to its clock', {skip: readOnly}, async () => {
  const none = 'no grandmaster in domain 0: none of the clocks that answer (1) serves time';
  await withHealth([finding('grandmaster-count', 'domain 0', 0, 'critical', none),
    finding('offset', follower, 0, 'warning', 'offset from master 200 µs is beyond 100 µs'),
    finding('answers', follower, 0, 'ok', 'answers management requests')], async () => {
    page = await open('');
    const rows = page.locator('#findings li');
    await rows.nth(1).waitFor();
    assert.equal(await rows.count(), 2);
    assert.equal(await rows.first().getAttribute('data-item'), 'domain 0');
    assert.match(await rows.first().textContent(), /^Critical.*no grandmaster in domain 0/);
    assert.match(await page.textContent('#healthSummary'), /2 of 3 health checks are not ok/);
    const findings = await page.locator('#findings').boundingBox();
    const table = await page.locator('#clocks').boundingBox();
    assert.ok(findings.y + findings.height <= table.y, 'the findings come before the clocks');
    await shot(page, 'overview-health.png', false);
    await rows.nth(1).locator('a').click();
    await page.waitForFunction((item) => location.hash === '#/clock/' + encodeURIComponent(item),
        follower);
  });
});

test('the health colours follow the thresholds the user sets, kept across visits', {skip: readOnly}, async () => {
  page = await open('');
  await page.locator(`tr[data-item="${follower}"] td[data-column=meanPathDelay]:not(:empty)`).waitFor();
  await page.locator('.thresholds summary').press('Enter');
  await page.fill('#delayAlarm', '0');
  await page.press('#delayAlarm', 'Enter');
  const delay = `tr[data-item="${follower}"] td[data-column=meanPathDelay].health-alarm`;
  await page.locator(delay).waitFor();
  await page.reload();
  await page.locator(delay).waitFor();
});

test('one clock, reached by keyboard: its data sets and a chart with points', {skip: readOnly}, async () => {
  page = await open('');
  await page.focus(`#clocks a[href="#/clock/${encodeURIComponent(follower)}"]`);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => Chart.getChart(document.getElementById('chart'))
      ?.data.datasets.every((set) => set.data.length > 0));
  await page.locator('#groups caption', {hasText: 'Default data set'}).waitFor();
  await shot(page, 'clock.png', false);
});

test('a linuxptp slave: its own groups, and Sync and Announce per second beside the offset', {skip: readOnly}, async () => {
  page = await open('#/clock/' + encodeURIComponent(follower));
  await page.locator('#groups caption', {hasText: 'Port statistics (linuxptp)'}).waitFor();
  await page.locator('#groups caption', {hasText: 'Time status (linuxptp)'}).waitFor();
  // A rate needs two samples whose counts differ: the slave receives Sync every second.
  await page.waitForFunction(() => Chart.getChart(document.getElementById('rateChart'))
      ?.data.datasets[0].data.some((point) => point.y > 0), null, {timeout: 30000});
  const rates = await page.evaluate(() => Chart.getChart(document.getElementById('rateChart'))
      .data.datasets.map((set) => set.data.filter((point) => point.y !== null).map((point) => point.y)));
  assert.ok(rates.flat().every((rate) => rate >= 0 && rate < 100), JSON.stringify(rates));
  const offset = await page.locator('#chart').boundingBox();
  const rate = await page.locator('#rateChart').boundingBox();
  assert.ok(Math.abs(offset.y - rate.y) < 5 && rate.x > offset.x, 'the charts side by side');
  await shot(page, 'clock-rates.png', false);
  const points = await page.evaluate(async () => (await import('/assets/messages.js')).ratePoints([
    {t: 0, syncReceived: 10}, {t: 2000, syncReceived: 14}, {t: 3000, syncReceived: 2},
    {t: 4000, syncReceived: null}, {t: 5000, syncReceived: 5}], 'syncReceived', 5000));
  assert.deepEqual(points.map((point) => point.y), [2, null, null, null], 'a drop gives no rate');
});

// 200 % zoom of a 1280 px window lays the page out in 640 CSS pixels: the page must not
// scroll sideways there (wide tables scroll inside their own box).
test('readable at 200 % zoom: no view scrolls sideways', {skip: readOnly}, async () => {
  for (const [hash, ready] of [['', '#clocks tbody tr'], ['#/hierarchy', '.tree li'],
    ['#/clock/' + encodeURIComponent(follower), '#groups caption']]) {
    page = await open(hash);
    await page.setViewportSize({width: 640, height: 960});
    await page.locator(ready).first().waitFor();
    const overflow = await page.evaluate(() =>
      document.documentElement.scrollWidth - document.documentElement.clientWidth);
    assert.ok(overflow <= 0, `${hash || 'overview'} is ${overflow} px too wide`);
    await shot(page, `zoom-${hash.split('/')[1] || 'overview'}.png`);
  }
});

async function send(page, values) {
  for (const [field, value] of Object.entries(values)) {
    await page.fill(field, value);
  }
  await page.press('#set-priority1', 'Enter');
  await page.waitForSelector('#writeResult:not([data-outcome=sending]) .summary');
  return page.getAttribute('#writeResult', 'data-outcome');
}

test('an edit of priority1 is shown after the write; 300 is rejected by the field and not sent',
    {skip: readOnly}, async () => {
      page = await open('#/clock/' + encodeURIComponent(writable));
      await page.waitForSelector('#set-priority1');
      const next = (await clock(writable)).priority1.value === 61 ? 62 : 61;
      const token = process.env.EXPLORER_TOKEN;
      assert.equal(await send(page, {'#set-priority1': String(next), '#token': token}), 'written');
      await page.locator('#groups tr[data-name=priority1] td', {hasText: String(next)}).waitFor();

      const {last} = await api('/api/v1/events?since=0');
      assert.equal(await send(page, {'#set-priority1': '300'}), 'rejected');
      assert.match(await page.textContent('#set-priority1-error'), /\S/);
      assert.equal(await page.isVisible('#tokenBox'), false, 'the token is kept for the tab');
      await shot(page, 'rejected.png');
      assert.deepEqual(await writesSince(last), []);
      assert.equal((await clock(writable)).priority1.value, next);
    });

test('a write without a valid token is refused with a clear message', {skip: readOnly}, async () => {
  page = await open('#/clock/' + encodeURIComponent(writable));
  await page.waitForSelector('#set-priority1');
  const {last} = await api('/api/v1/events?since=0');
  assert.equal(await send(page, {'#set-priority1': '7'}), 'local');
  assert.match(await page.textContent('#tokenError'), /Enter the write token/);
  assert.equal(await send(page, {'#token': 'not-the-token'}), 'unauthorized');
  assert.match(await page.textContent('#writeResult'), /refused the write without a valid token/);
  assert.deepEqual(await writesSince(last), []);
});

test('a read-only server offers no form', {skip: !readOnly}, async () => {
  page = await open('#/clock/' + encodeURIComponent(writable));
  await page.locator('#readOnly').waitFor();
  assert.equal(await page.isVisible('#settings'), false);
});

test('no console errors', async () => {
  // The two refusals above are answers the page asks for; the browser logs each as a failed
  // resource load, which the page cannot prevent.
  const unexpected = errors.filter((text) => !/status of (401|422)/.test(text));
  assert.deepEqual(unexpected, []);
});
