// The chart of the Sync and Announce messages a clock port received per second, from
// linuxptp's counters in the history: each rate is the difference of two neighbouring
// samples over their time apart. A count that drops (ptp4l started again, or the counter
// wrapped) gives no rate, rather than a negative one.

import {HistoryChart, dataset} from './historyChart.js';

const chart = new HistoryChart(
    () => [dataset('Sync received per second', '#1f6f3a'),
      dataset('Announce received per second', '#7a2f8f')],
    {y: {type: 'linear', beginAtZero: true, title: {display: true, text: 'messages per second'}}});

// {x: seconds before `newest`, y: messages per second}, null where no rate exists.
export function ratePoints(samples, name, newest) {
  const points = [];
  for (let i = 1; i < samples.length; i++) {
    const before = samples[i - 1];
    const after = samples[i];
    const counted = typeof before[name] === 'number' && typeof after[name] === 'number';
    const seconds = (after.t - before.t) / 1000;
    const rate = counted && seconds > 0 && after[name] >= before[name] ?
      (after[name] - before[name]) / seconds : null;
    points.push({x: (after.t - newest) / 1000, y: rate});
  }
  return points;
}

function summaryOf(sync, announce) {
  const last = (points) => points.filter((point) => point.y !== null).at(-1);
  const show = (point) => (point ? point.y.toFixed(2) + ' per second' : 'no rate yet');
  return `Newest: Sync ${show(last(sync))}, Announce ${show(last(announce))}.`;
}

// `section` stays hidden for a clock whose history has no counts (no linuxptp).
export function renderMessageRates(history, canvas, summary, section) {
  const samples = history.samples || [];
  const counted = samples.some((sample) => typeof sample.syncReceived === 'number' ||
      typeof sample.announceReceived === 'number');
  section.hidden = !counted;
  if (!counted) {
    return;
  }
  const newest = samples[samples.length - 1].t;
  const sync = ratePoints(samples, 'syncReceived', newest);
  const announce = ratePoints(samples, 'announceReceived', newest);
  if (chart.draw(history.item, canvas, summary, [sync, announce])) {
    summary.textContent = summaryOf(sync, announce);
  }
}
