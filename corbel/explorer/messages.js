// The chart of the Sync and Announce messages a clock port received per second, from
// linuxptp's counters in the history: each rate is the difference of two neighbouring
// samples over their time apart. A count that drops (ptp4l started again, or the counter
// wrapped) gives no rate, rather than a negative one.

let chart = null;
let chartItem = '';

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

function dataset(label, colour) {
  return {label, borderColor: colour, backgroundColor: colour, data: [], borderWidth: 1.5,
    spanGaps: false};
}

function create(canvas) {
  return new Chart(canvas, {
    type: 'line',
    data: {datasets: [dataset('Sync received per second', '#1f6f3a'),
      dataset('Announce received per second', '#7a2f8f')]},
    options: {
      animation: false,
      parsing: false,
      normalized: true,
      maintainAspectRatio: false,
      interaction: {mode: 'nearest', axis: 'x', intersect: false},
      scales: {
        x: {type: 'linear', title: {display: true, text: 'seconds before the newest sample'}},
        y: {type: 'linear', beginAtZero: true, title: {display: true, text: 'messages per second'}},
      },
    },
  });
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
  if (typeof Chart === 'undefined') {
    summary.textContent = 'The chart library did not load.';
    return;
  }
  if (!chart || chartItem !== history.item) {
    chart?.destroy();
    chart = create(canvas);
    chartItem = history.item;
  }
  const newest = samples[samples.length - 1].t;
  const sync = ratePoints(samples, 'syncReceived', newest);
  const announce = ratePoints(samples, 'announceReceived', newest);
  chart.data.datasets[0].data = sync;
  chart.data.datasets[1].data = announce;
  const dots = samples.length < 30 ? 2 : 0;
  chart.data.datasets.forEach((set) => { set.pointRadius = dots; });
  chart.update('none');
  summary.textContent = summaryOf(sync, announce);
}
