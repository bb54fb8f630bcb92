// The pictures of the trace and census pages: panels one above the other,
// each a title, a legend, two axes and its series, lines or stacked bands.
//
// A panel is described as data, { title, xName, yName, xRange: [lo, hi],
// yRange: [lo, hi], series(columns) }, where series gives, for the plot
// area's width in pixel columns, the engine's series thinned to it:
// [{ name, color, kind: 'line' | 'band', upper, lower }], their points as x
// and y in turn. The first series is drawn on top.
import { drawAxes, LabelFont, prepare } from './axes.mjs';

// Ticks of the pictures at least this far apart, in pixels.
const MinTickSpacingX = 60;
const MinTickSpacingY = 30;

// Draws the panels into the canvas, each as high as the others; `fitAxis` is
// the engine's (Engine.fitAxis).
export function drawPicture(canvas, panels, fitAxis, separator) {
  const { context, width, height, ratio } = prepare(canvas);
  context.fillStyle = '#fff';
  context.fillRect(0, 0, width, height);
  const panelHeight = height / panels.length;
  panels.forEach((panel, i) => {
    drawPanel(context, { left: 0, top: i * panelHeight, width, height: panelHeight }, panel,
      fitAxis, separator, ratio);
  });
}

function drawPanel(context, box, panel, fitAxis, separator, ratio) {
  const area = { left: box.left + 62, top: box.top + 50, width: box.width - 62 - 24,
    height: box.height - 50 - 40 };
  const series = panel.series(Math.max(1, Math.round(area.width * ratio)));

  context.fillStyle = '#000';
  context.font = 'bold 15px "Liberation Sans", Arial, Helvetica, sans-serif';
  context.textAlign = 'center';
  context.textBaseline = 'top';
  context.fillText(panel.title, box.left + box.width / 2, box.top + 4);

  // The legend, one row under the title.
  context.font = LabelFont;
  const widths = series.map((one) => context.measureText(one.name).width + 22);
  let x = box.left + (box.width - widths.reduce((a, b) => a + b, 0)) / 2;
  context.textAlign = 'left';
  context.textBaseline = 'middle';
  series.forEach((one, i) => {
    context.fillStyle = one.color;
    context.fillRect(x, box.top + 30, 9, 9);
    context.fillStyle = '#000';
    context.fillText(one.name, x + 13, box.top + 35);
    x += widths[i];
  });

  const xAxis = fitAxis(panel.xRange[0], panel.xRange[1], 0, 0, area.width, MinTickSpacingX);
  const yAxis = fitAxis(panel.yRange[0], panel.yRange[1], 0, 0, area.height, MinTickSpacingY);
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
  for (const band of series.filter((one) => one.kind === 'band')) {
    context.fillStyle = band.color;
    context.beginPath();
    for (let i = 0; i < band.upper.length; i += 2) {
      context.lineTo(toX(band.upper[i]), toY(band.upper[i + 1]));
    }
    for (let i = band.lower.length - 2; i >= 0; i -= 2) {
      context.lineTo(toX(band.lower[i]), toY(band.lower[i + 1]));
    }
    context.closePath();
    context.fill();
  }
  for (const line of series.filter((one) => one.kind === 'line').reverse()) {
    context.strokeStyle = line.color;
    context.lineWidth = 1.5;
    context.beginPath();
    for (let i = 0; i < line.upper.length; i += 2) {
      context.lineTo(toX(line.upper[i]), toY(line.upper[i + 1]));
    }
    context.stroke();
  }
  context.restore();
}
