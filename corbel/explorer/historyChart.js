// What the explorer's charts of a clock's history share: one Chart.js line chart on its
// canvas, made again when another clock is shown, with seconds before the newest sample on
// a linear x axis (0 = the newest).

export function dataset(label, colour, axis = 'y') {
  return {label, borderColor: colour, backgroundColor: colour, yAxisID: axis, data: [],
    borderWidth: 1.5, spanGaps: false};
}

export class HistoryChart {
  // `datasets()` makes the chart's datasets afresh (Chart.js keeps what it is given);
  // `scales` are its y axes by id.
  constructor(datasets, scales) {
    this.datasets = datasets;
    this.scales = scales;
    this.chart = null;
    this.item = '';
  }

  // Draws each array of {x, y} points in `series` as the dataset of the same place, for
  // `item`; false, said in `summary`, when Chart.js did not load.
  draw(item, canvas, summary, series) {
    if (typeof Chart === 'undefined') {
      summary.textContent = 'The chart library did not load.';
      return false;
    }
    if (!this.chart || this.item !== item) {
      this.chart?.destroy();
      this.chart = this.create(canvas);
      this.item = item;
    }
    const dots = series[0].length < 30 ? 2 : 0;  // single points stay visible in a short history
    series.forEach((points, index) => {
      this.chart.data.datasets[index].data = points;
      this.chart.data.datasets[index].pointRadius = dots;
    });
    this.chart.update('none');
    return true;
  }

  create(canvas) {
    return new Chart(canvas, {
      type: 'line',
      data: {datasets: this.datasets()},
      options: {
        animation: false,
        parsing: false,
        normalized: true,
        maintainAspectRatio: false,
        interaction: {mode: 'nearest', axis: 'x', intersect: false},
        scales: {
          x: {type: 'linear', title: {display: true, text: 'seconds before the newest sample'}},
          ...this.scales,
        },
      },
    });
  }
}
