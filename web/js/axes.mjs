// Axes on a canvas, as the engine fits them ({ lo, hi, interval, decimals }):
// the ticks at the multiples of the interval, their labels with the page's
// decimal separator, the grid and the frame of a plot area.

export const LabelFont = '11px "Liberation Sans", Arial, Helvetica, sans-serif';

// Sizes the canvas's backing store for the screen's pixel density and returns
// its context, drawing in CSS pixels, and the density.
export function prepare(canvas) {
  const ratio = window.devicePixelRatio || 1;
  const { width, height } = canvasSize(canvas);
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  const context = canvas.getContext('2d');
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  return { context, width, height, ratio };
}

// The canvas's size in CSS pixels, as laid out, else as its attributes say.
export function canvasSize(canvas) {
  return {
    width: canvas.clientWidth || Number(canvas.getAttribute('width')),
    height: canvas.clientHeight || Number(canvas.getAttribute('height')),
  };
}

// The values of an axis's ticks: the multiples of its interval from lo to hi,
// both included (up to a rounding error of the division); none without an
// interval.
export function tickValues(axis) {
  const ticks = [];
  if (!(axis.interval > 0)) {
    return ticks;
  }
  for (let k = Math.ceil(axis.lo / axis.interval - 1e-9);
    k * axis.interval <= axis.hi + 1e-9 * axis.interval; ++k) {
    ticks.push(k * axis.interval);
  }
  return ticks;
}

// A tick's label: `decimals` decimals, the separator given, and no minus
// sign on a zero.
export function tickText(value, decimals, separator) {
  let text = value.toFixed(decimals);
  if (/^-0(\.0*)?$/.test(text)) {
    text = text.slice(1);
  }
  return text.replace('.', separator);
}

// Draws the grid, the frame, the ticks and their labels of a plot area, and
// returns the mapping of values to pixels.
export function drawAxes(context, area, xAxis, yAxis, separator) {
  const { left, top, width, height } = area;
  const toX = (x) => left + (x - xAxis.lo) / (xAxis.hi - xAxis.lo) * width;
  const toY = (y) => top + height - (y - yAxis.lo) / (yAxis.hi - yAxis.lo) * height;
  const xTicks = tickValues(xAxis);
  const yTicks = tickValues(yAxis);
  context.lineWidth = 1;
  context.strokeStyle = '#e0e0e0';
  context.beginPath();
  for (const x of xTicks) {
    const px = Math.round(toX(x)) + 0.5;
    context.moveTo(px, top);
    context.lineTo(px, top + height);
  }
  for (const y of yTicks) {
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
  for (const x of xTicks) {
    const px = Math.round(toX(x)) + 0.5;
    context.moveTo(px, top + height);
    context.lineTo(px, top + height + 4);
    context.fillText(tickText(x, xAxis.decimals, separator), px, top + height + 5);
  }
  context.textAlign = 'right';
  context.textBaseline = 'middle';
  for (const y of yTicks) {
    const py = Math.round(toY(y)) + 0.5;
    context.moveTo(left - 4, py);
    context.lineTo(left, py);
    context.fillText(tickText(y, yAxis.decimals, separator), left - 6, py);
  }
  context.stroke();
  return { toX, toY };
}
