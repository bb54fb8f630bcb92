// One of the window's two charts on a canvas: a title, the population as
// ellipses on the fitness curve, and axes fitted to both with room for whole
// markers. Its colours, markers and axes are the window's, from the engine.
import { canvasSize, drawAxes, prepare } from './axes.mjs';

const TitleFont = '19px "Liberation Sans", Arial, Helvetica, sans-serif';

export class WindowChart {
  // `number` is the chart's in the window: 1 ("Begin") or 2 ("Finish").
  constructor(engine, canvas, number, title) {
    this.engine = engine;
    this.canvas = canvas;
    this.number = number;
    this.title = title;
    this.look = null;
    this.points = null;
    this.curve = null;
  }

  // The plot area inside a canvas of that size, where Qt Charts puts it.
  static area(width, height) {
    return { left: 34, top: 36, width: width - 34 - 19, height: height - 36 - 29 };
  }

  // Shows the population as the engine's run has it now (x and y in turn)
  // on the curve.
  show(points, curve, separator) {
    const { width, height } = canvasSize(this.canvas);
    const area = WindowChart.area(width, height);
    this.look = this.engine.windowChart(this.number, area.width, area.height);
    this.points = points;
    this.curve = curve;
    this.draw(separator);
  }

  // Its title alone, as before the first tick.
  clear(separator) {
    const { width, height } = canvasSize(this.canvas);
    const area = WindowChart.area(width, height);
    this.look = this.engine.windowChart(this.number, area.width, area.height);
    this.points = null;
    this.draw(separator);
  }

  draw(separator) {
    const { context, width, height } = prepare(this.canvas);
    const look = this.look;
    context.fillStyle = '#fff';
    context.fillRect(0, 0, width, height);
    context.fillStyle = look.title;
    context.font = TitleFont;
    context.textAlign = 'center';
    context.textBaseline = 'top';
    context.fillText(this.title, width / 2, 4);
    if (!this.points) {
      return;
    }

    const area = WindowChart.area(width, height);
    const { toX, toY } = drawAxes(context, area, look.x, look.y, separator);
    context.save();
    context.beginPath();
    context.rect(area.left, area.top, area.width, area.height);
    context.clip();
    context.strokeStyle = look.curve;
    context.lineWidth = 1;
    context.beginPath();
    for (let i = 0; i < this.curve.length; i += 2) {
      context.lineTo(toX(this.curve[i]), toY(this.curve[i + 1]));
    }
    context.stroke();
    context.restore();

    context.fillStyle = look.points;
    for (let i = 0; i < this.points.length; i += 2) {
      context.beginPath();
      context.ellipse(toX(this.points[i]), toY(this.points[i + 1]), look.pointer.horizontal,
        look.pointer.vertical, 0, 0, 2 * Math.PI);
      context.fill();
    }
  }
}
