// Charts drawn on a canvas: the window's two charts (red points on the green
// fitness curve, axes fitted to the values with room for whole markers) and
// the line and band pictures of a trace and a census.

const MinTickSpacingX = 45; // pixels between ticks, as the window's charts keep them
const MinTickSpacingY = 22;
const LabelFont = '11px "Liberation Sans", Arial, Helvetica, sans-serif';

// Sizes the canvas's backing store for the screen's pixel density and returns
// its context, drawing in CSS pixels.
export function prepare(canvas) {
  const ratio = window.devicePixelRatio || 1;
  const width = canvas.clientWidth || Number(canvas.getAttribute('width'));
  const height = canvas.clientHeight || Number(canvas.getAttribute('height'));
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  const context = canvas.getContext('2d');
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  return { context, width, height };
}

// lo..hi widened by marginBefore and marginAfter pixels of `length`, with
// ticks at round multiples of an interval from the engine.
function fitAxis(lo, hi, marginBefore, marginAfter, length, minTickSpacing, niceInterval) {
  if (lo === hi) {
    lo -= 1;
    hi += 1;
  }
  const free = length - marginBefore - marginAfter;
  if (free > 0) {
    const perPixel = (hi - lo) / free;
    lo -= marginBefore * perPixel;
    hi += marginAfter * perPixel;
  }
  const interval = niceInterval((hi - lo) * minTickSpacing / length);
  const decimals = Math.max(0, -Math.floor(Math.log10(interval)));
  const ticks = [];
  for (let k = Math.ceil(lo / interval - 1e-9); k * interval <= hi + 1e-9 * interval; ++k) {
    ticks.push(k * interval);
  }
  return { lo, hi, ticks, decimals };
}

function tickText(value, decimals, separator) {
  return value.toFixed(decimals).replace('.', separator).replace(/^-(0[.,]?0*)$/, '$1');
}

function drawAxes(context, area, xAxis, yAxis, separator) {
  const { left, top, width, height } = area;
  const toX = (x) => left + (x - xAxis.lo) / (xAxis.hi - xAxis.lo) * width;
  const toY = (y) => top + height - (y - yAxis.lo) / (yAxis.hi - yAxis.lo) * height;
  context.lineWidth = 1;
  context.strokeStyle = '#e0e0e0';
  context.beginPath();
  for (const x of xAxis.ticks) {
    const px = Math.round(toX(x)) + 0.5;
    context.moveTo(px, top);
    context.lineTo(px, top + height);
  }
  for (const y of yAxis.ticks) {
    const py = Math.round(toY(y)) + 0.5;
    context.moveTo(left, py);
    context.lineTo(left + width, py);
  }
  context.stroke();

  context.strokeStyle = '#000';
  context.strokeRect(Math.round(left) + 0.5, Math.round(top) + 0.5, Math.round(width),
    Math.round(height));
  context.fillStyle = '#333';
  context.font = LabelFont;
  context.beginPath();
  context.textAlign = 'center';
  context.textBaseline = 'top';
  for (const x of xAxis.ticks) {
    const px = Math.round(toX(x)) + 0.5;
    context.moveTo(px, top + height);
    context.lineTo(px, top + height + 4);
    context.fillText(tickText(x, xAxis.decimals, separator), px, top + height + 5);
  }
  context.textAlign = 'right';
  context.textBaseline = 'middle';
  for (const y of yAxis.ticks) {
    const py = Math.round(toY(y)) + 0.5;
    context.moveTo(left - 4, py);
    context.lineTo(left, py);
    context.fillText(tickText(y, yAxis.decimals, separator), left - 6, py);
  }
  context.stroke();
  return { toX, toY };
}

// One of the window's charts: a title, then points (x, y in turn) drawn as
// ellipses of half extents rx, ry and a curve through its samples in order.
export class WindowChart {
  constructor(canvas, title, rx, ry, niceInterval) {
    this.canvas = canvas;
    this.title = title;
    this.rx = rx;
    this.ry = ry;
    this.niceInterval = niceInterval;
    this.points = null;
    this.curve = null;
  }

  show(points, curve, separator) {
    this.points = points;
    this.curve = curve;
    this.draw(separator);
  }

  draw(separator) {
    const { context, width, height } = prepare(this.canvas);
    context.fillStyle = '#fff';
    context.fillRect(0, 0, width, height);
    context.fillStyle = '#0000ff';
    context.font = '19px "Liberation Sans", Arial, Helvetica, sans-serif';
    context.textAlign = 'center';
    context.textBaseline = 'top';
    context.fillText(this.title, width / 2, 4);
    if (!this.points) {
      return; // an empty chart: its title alone, as before the first tick
    }

    const area = { left: 34, top: 36, width: width - 34 - 19, height: height - 36 - 29 };
    let xLo = Infinity, xHi = -Infinity, yLo = Infinity, yHi = -Infinity;
    for (const values of [this.points, this.curve]) {
      for (let i = 0; i < values.length; i += 2) {
        xLo = Math.min(xLo, values[i]);
        xHi = Math.max(xHi, values[i]);
        yLo = Math.min(yLo, values[i + 1]);
        yHi = Math.max(yHi, values[i + 1]);
      }
    }
    const xAxis = fitAxis(xLo, xHi, this.rx + 1, this.rx + 1, area.width, MinTickSpacingX,
      this.niceInterval);
    const yAxis = fitAxis(yLo, yHi, this.ry + 1, this.ry + 1, area.height, MinTickSpacingY,
      this.niceInterval);
    const { toX, toY } = drawAxes(context, area, xAxis, yAxis, separator);

    context.save();
    context.beginPath();
    context.rect(area.left, area.top, area.width, area.height);
    context.clip();
    context.strokeStyle = '#008000';
    context.lineWidth = 1;
    context.beginPath();
    for (let i = 0; i < this.curve.length; i += 2) {
      const px = toX(this.curve[i]);
      const py = toY(this.curve[i + 1]);
      if (i === 0) {
        context.moveTo(px, py);
      } else {
        context.lineTo(px, py);
      }
    }
    context.stroke();
    context.restore();

    context.fillStyle = '#ff0000';
    context.strokeStyle = '#b00000';
    for (let i = 0; i < this.points.length; i += 2) {
      context.beginPath();
      context.ellipse(toX(this.points[i]), toY(this.points[i + 1]), this.rx, this.ry, 0, 0,
        2 * Math.PI);
      context.fill();
      context.stroke();
    }
  }
}

// A picture of one or more panels, each with lines (xs, ys) and stacked
// bands (xs, lower, upper), a title, axis names and a legend.
export function drawPanel(context, box, panel, niceInterval, separator) {
  context.fillStyle = '#000';
  context.font = 'bold 15px "Liberation Sans", Arial, Helvetica, sans-serif';
  context.textAlign = 'center';
  context.textBaseline = 'top';
  context.fillText(panel.title, box.left + box.width / 2, box.top + 4);

  // The legend, one row under the title.
  context.font = LabelFont;
  const entries = panel.legend;
  const widths = entries.map((e) => context.measureText(e.name).width + 22);
  let x = box.left + (box.width - widths.reduce((a, b) => a + b, 0)) / 2;
  context.textAlign = 'left';
  context.textBaseline = 'middle';
  entries.forEach((entry, i) => {
    context.fillStyle = entry.color;
    context.fillRect(x, box.top + 30, 9, 9);
    context.fillStyle = '#000';
    context.fillText(entry.name, x + 13, box.top + 35);
    x += widths[i];
  });

  const area = { left: box.left + 62, top: box.top + 50, width: box.width - 62 - 24,
    height: box.height - 50 - 40 };
  const xAxis = fitAxis(panel.xLo, panel.xHi, 0, 0, area.width, 60, niceInterval);
  const yAxis = fitAxis(panel.yLo, panel.yHi, 0, 0, area.height, 30, niceInterval);
  const { toX, toY } = drawAxes(context, area, xAxis, yAxis, separator);
  context.fillStyle = '#000';
  context.font = '12px "Liberation Sans", Arial, Helvetica, sans-serif';
  context.textAlign = 'center';
  context.textBaseline = 'bottom';
  context.fillText(panel.xName, area.left + area.width / 2, box.top + box.height - 2);
  context.save();
  context.translate(box.left + 14, area.top + area.height / 2);
  context.rotate(-Math.PI / 2);
  context.textBaseline = 'middle';
  context.fillText(panel.yName, 0, 0);
  context.restore();

  context.save();
  context.beginPath();
  context.rect(area.left, area.top, area.width, area.height);
  context.clip();
  for (const band of panel.bands || []) {
    context.fillStyle = band.color;
    context.beginPath();
    for (let i = 0; i < band.xs.length; ++i) {
      context.lineTo(toX(band.xs[i]), toY(band.upper[i]));
    }
    for (let i = band.xs.length - 1; i >= 0; --i) {
      context.lineTo(toX(band.xs[i]), toY(band.lower[i]));
    }
    context.closePath();
    context.fill();
  }
  for (const line of panel.lines || []) {
    context.strokeStyle = line.color;
    context.lineWidth = 1.5;
    context.beginPath();
    for (let i = 0; i < line.xs.length; ++i) {
      context.lineTo(toX(line.xs[i]), toY(line.ys[i]));
    }
    context.stroke();
  }
  context.restore();
}

// At most about `limit` of n indices, evenly spread, the first and last kept:
// a picture of a million generations needs no more points than pixels.
export function thin(n, limit = 4000) {
  const step = Math.max(1, Math.ceil(n / limit));
  const indices = [];
  for (let i = 0; i < n; i += step) {
    indices.push(i);
  }
  if (indices[indices.length - 1] !== n - 1) {
    indices.push(n - 1);
  }
  return indices;
}
