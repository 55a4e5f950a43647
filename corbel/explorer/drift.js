// The chart of one clock's offset from master and mean path delay over the history that the
// server keeps: seconds on a linear axis (0 = the newest sample), nanoseconds on two axes.

import {HistoryChart, dataset} from './historyChart.js';

function points(samples, name, newest) {
  return samples.map((sample) => ({x: (sample.t - newest) / 1000, y: sample[name]}));
}

function axis(title, position, colour) {
  return {type: 'linear', position, title: {display: true, text: title, color: colour},
    ticks: {color: colour}, grid: {drawOnChartArea: position === 'left'}};
}

const chart = new HistoryChart(
    () => [dataset('Offset from master (ns)', '#1f4fa8', 'offsetAxis'),
      dataset('Mean path delay (ns)', '#9a4a00', 'delayAxis')],
    {
      offsetAxis: axis('offset from master (ns)', 'left', '#1f4fa8'),
      delayAxis: axis('mean path delay (ns)', 'right', '#9a4a00'),
    });

function summaryOf(samples) {
  if (samples.length === 0) {
    return 'No samples kept yet.';
  }
  const last = samples[samples.length - 1];
  const span = Math.round((last.t - samples[0].t) / 1000);
  const show = (value) => (value === null || value === undefined ? 'not read' : value + ' ns');
  return `${samples.length} samples over ${span} s; newest: offset from master ` +
      `${show(last.offsetFromMaster)}, mean path delay ${show(last.meanPathDelay)}.`;
}

export function renderDrift(history, canvas, summary) {
  const samples = history.samples || [];
  const newest = samples.length ? samples[samples.length - 1].t : 0;
  const series = [points(samples, 'offsetFromMaster', newest),
    points(samples, 'meanPathDelay', newest)];
  if (chart.draw(history.item, canvas, summary, series)) {
    summary.textContent = summaryOf(samples);
  }
}
