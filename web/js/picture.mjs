// The pictures of the trace and census pages, drawn on a canvas from the
// description the engine hands over: the same panels, titles, curves,
// colours, scales, ticks and thinned points as the tools' pictures
// (src/pictures). Only the layout on the page is worked out here: the
// panels one above the other, their titles and legends wrapped to the
// canvas's width, the plot areas in what is left.
//
// A picture's source is { make(columns), ticks(panel, axis, length,
// labelPixels), points(panel, piece, lower) }, the engine's calls for one
// picture (Engine.tracePicture and the like): make gives the description
// thinned to `columns` pixel columns, after which ticks and points read it.
import { prepare } from './axes.mjs';
import { language, localDecimals, numberLanguage, t, tn } from './i18n.mjs';

// The pictures' fixed words as the engine hands them over, each said in the
// page's language; a text made of numbers and words stays the tools'.
export const PictureWords = () => [
  t('generation'), t('generation (logarithmic scale)'), t('1 − fitness'),
  t('1 − best fitness'), t('1 − mean fitness'), t('best at fitness 1 (1 − fitness = 0)'),
  t('Where its best chromosome stands: x, among the five peaks'), t('x of the best'),
  t('% of runs'), t('How far below 1 the mean best fitness stays'),
  t('1 − mean best fitness'), t('runs at fitness 1 (x = 0.5)'), t('all runs'),
  t('runs not at fitness 1'),
  t('Where the runs not at fitness 1 are stuck: the peak their best stands on'),
  t('Runs whose best fitness has reached each target'),
  t('The runs that changed sides: at fitness 1 under one setting only'),
  t('under the first only'), t('under the second only'), t('the window\'s search'),
  t('How many values its population holds, and how many rows copy its best'),
  t('distinct values'), t('copies of the best'),
  t('How far apart two of its rows are: the mean Hamming distance'), t('genes that differ'),
  t('mean distance of two rows'),
  t('How alike the rows grow: distinct values and copies of the best, mean per run'),
  t('rows'), t('distinct values, all runs'), t('distinct values, runs not at fitness 1'),
  t('copies of the best, all runs'), t('copies of the best, runs not at fitness 1'),
];

// The run a trace's picture shows, as its title names it.
const runName = (seed, variant) => (variant
  ? t('The run from seed {seed} ({variant})', { seed, variant })
  : t('The run from seed {seed}', { seed }));

// Where a run's best stands, peak by peak: the peaks told with the
// generation each starts from ([peak, generation] in turn, `told` of them),
// and, when there were more moves, [moves, generation, peak] of the last.
function hops(args, told, more) {
  let text = t('Its best stands near {peak} at generation {generation}',
    { peak: args[0], generation: args[1] });
  for (let i = 1; i < told; ++i) {
    const [peak, generation] = args.slice(2 * i, 2 * i + 2);
    text += (i + 1 === told && !more ? t(' and ') : t(', ')) + (i === 1
      ? t('near {peak} from generation {generation}', { peak, generation })
      : t('near {peak} from {generation}', { peak, generation }));
  }
  if (more) {
    const [moves, generation, peak] = more;
    text += tn(', and moves to another peak {n} more time, the last from generation ' +
      '{generation} near {peak}', ', and moves to another peak {n} more times, the last from ' +
      'generation {generation} near {peak}', Number(moves), { generation, peak });
  }
  return text + t('.');
}

// The engine's messages of a picture (its texts as identifiers and
// arguments) in the page's language, by identifier; `say` says another of
// the picture's texts.
const PictureMessages = {
  'trace-reaches': ([seed, variant, generation]) => t('{run} reaches fitness 1 at generation ' +
    '{generation}', { run: runName(seed, variant), generation }),
  'trace-not-reached': ([seed, variant, generations]) => tn('{run} does not reach fitness 1 ' +
    'within {n} generation', '{run} does not reach fitness 1 within {n} generations',
  Number(generations), { run: runName(seed, variant) }),
  'trace-reached-marker': ([generation]) => t('fitness 1 at generation {generation}',
    { generation }),
  'trace-ends-at': ([peak, fitness]) => t('its best ends at the peak near {peak}, fitness ' +
    '{fitness}', { peak, fitness }),
  'trace-stuck-at': ([peak, fitness]) => t('stuck at the peak near {peak}, fitness {fitness}',
    { peak, fitness }),
  peak: ([peak]) => t('peak {peak}', { peak }),
  'peak-optimum': ([peak]) => t('peak {peak} (fitness 1)', { peak }),
  'trace-hops-throughout': ([peak]) => t('Its best stands near {peak} throughout.', { peak }),
  'trace-hops': (args) => hops(args, args.length / 2, null),
  'trace-hops-more': (args) => hops(args, (args.length - 3) / 2, args.slice(-3)),
  near: ([peak]) => t('near {peak}', { peak }),
  'census-title': ([runs, firstSeed, lastSeed, generations, variant, stopped]) => {
    const group = (n) => new Intl.NumberFormat(numberLanguage()).format(Number(n));
    const one = Number(runs) === 1;
    let text = (one ? t('1 run, seed {seed}', { seed: group(firstSeed) })
      : t('{runs} runs, seeds {first} to {last}', { runs: group(runs), first: group(firstSeed),
        last: group(lastSeed) })) +
      (one ? tn(', {n} generation', ', {n} generations', Number(generations),
        { n: group(generations) })
        : tn(', {n} generation each', ', {n} generations each', Number(generations),
          { n: group(generations) })) +
      (variant ? `, ${variant}` : '');
    if (stopped) {
      text = t('partial, stopped before seed {seed}: {text}', { seed: group(stopped), text });
    }
    return text;
  },
  // The peaks' eleven arguments when some runs end below fitness 1, then
  // the diversity's sentences when the census counts it.
  'census-text': ([start, first, end, last, ...others], say, { panels: [found] }) => {
    const spread = others.length % 11 === 1 ? others.pop() : '';
    let text = t('{title}. At fitness 1: {start} of the runs at generation {first}, {end} by ' +
      'generation {last}.', { title: say(found.title), start, first, end, last });
    if (others.length === 11) {
      const [p1, s1, p2, s2, p3, s3, p4, s4, p5, s5, distance] = others;
      text += t(' The others end on the peak near {p1} ({s1}), on the peak near {p2} ({s2}), ' +
        'near {p3} but not at it ({s3}), on the peak near {p4} ({s4}) and on the peak near ' +
        '{p5} ({s5}); their mean best fitness stays {distance} below 1.',
      { p1, s1, p2, s2, p3, s3, p4, s4, p5, s5, distance });
    }
    return text + say(spread);
  },
  'census-spread': ([start, first, end, last, startCopies, endCopies, ...rest]) => {
    let text = t(' A run\'s rows hold {start} distinct values on average at generation ' +
      '{first}, {end} at generation {last}; {startCopies} of them are copies of the best, then ' +
      '{endCopies}.', { start, first, end, last, startCopies, endCopies });
    if (rest.length === 2) {
      text += t(' The runs not at fitness 1 end with {distinct} distinct values and {copies} ' +
        'copies of the best.', { distinct: rest[0], copies: rest[1] });
    }
    return text;
  },
  'trace-spread': ([values, since, copies, rows, distance]) => t('{values}; {copies}; two rows ' +
    'differ in {distance} genes on average.', {
    values: Number(since) === 0
      ? tn('The population holds {n} value throughout', 'The population holds {n} values ' +
        'throughout', Number(values))
      : tn('The population holds {n} value from generation {generation}', 'The population ' +
        'holds {n} values from generation {generation}', Number(values), { generation: since }),
    copies: tn('{n} of its {rows} rows is a copy of the best', '{n} of its {rows} rows are ' +
      'copies of the best', Number(copies), { rows }),
    distance }),
  'census-target': ([target]) => t('fitness ≥ {target}', { target }),
  'rows-of': ([rows]) => t('rows of {rows}', { rows }),
  'compare-title': ([runs, firstSeed, lastSeed]) => {
    const group = (n) => new Intl.NumberFormat(numberLanguage()).format(Number(n));
    return Number(runs) === 1
      ? t('Runs at fitness 1, seed by seed under two settings: 1 seed, {first}',
        { first: group(firstSeed) })
      : t('Runs at fitness 1, seed by seed under two settings: {runs} seeds, {first} to {last}',
        { runs: group(runs), first: group(firstSeed), last: group(lastSeed) });
  },
  'compare-first': ([settings]) => t('first: {settings}', { settings: t(settings) }),
  'compare-second': ([settings]) => t('second: {settings}', { settings: t(settings) }),
  'compare-text': ([generation, firstShare, first, secondShare, second, firstOnly, secondOnly],
    say, { panels: [found] }) => {
    const group = (n) => new Intl.NumberFormat(numberLanguage()).format(Number(n));
    return t('{title}. At fitness 1 by generation {generation}: {firstShare} under the first ' +
      '({first}), {secondShare} under the second ({second}); {firstOnly} under the first only, ' +
      '{secondOnly} under the second only.', { title: say(found.title), generation, firstShare,
      first: t(first), secondShare, second: t(second), firstOnly: group(firstOnly),
      secondOnly: group(secondOnly) });
  },
  'trace-text': ([hops, spread], say, { panels: [first] }) => {
    const text = t('{outcome}. {moves}', {
      outcome: first.subtitle ? t('{title}; {subtitle}', { title: say(first.title),
        subtitle: say(first.subtitle) }) : say(first.title),
      moves: say(hops) });
    return spread ? t('{text} {spread}', { text, spread: say(spread) }) : text;
  },
};

// What says the texts of a picture's description in the page's language:
// in English the engine's own, else each message the engine tells, each
// fixed word, and the rest as the engine has it.
function sayer(description) {
  const messages = new Map((description.messages ?? []).map((m) => [m.text, m]));
  const say = (text) => {
    if (!text || language === 'en') {
      return text;
    }
    const message = messages.get(text);
    const words = message && PictureMessages[message.id];
    // An argument that is another of the picture's texts is said in turn.
    const args = message?.args.map((arg) => (messages.has(arg) ? arg : localDecimals(arg)));
    return words ? words(args, say, description) : t(text);
  };
  return say;
}
let say = (text) => text;

const Font = '"Liberation Sans", Arial, Helvetica, sans-serif';
const TitleFont = `bold 16px ${Font}`;
const TextFont = `14px ${Font}`;
const LabelPixels = 14;
const LineHeight = 19;

// The panels' heights, on a wide canvas and on a narrow one.
const PanelHeight = 360;
const NarrowPanelHeight = 320;
const NarrowWidth = 600;

// Words laid out in lines no wider than `width`.
function wrap(context, text, width) {
  const lines = [];
  let line = '';
  for (const word of text.split(' ')) {
    const longer = line ? `${line} ${word}` : word;
    if (line && context.measureText(longer).width > width) {
      lines.push(line);
      line = word;
    } else {
      line = longer;
    }
  }
  if (line) {
    lines.push(line);
  }
  return lines;
}

// The legend's entries in rows no wider than `width`: [{ width, entries:
// [{ name, color, width }] }].
function legendRows(context, pieces, width) {
  const rows = [];
  let row = { width: 0, entries: [] };
  for (const piece of pieces.filter((p) => p.legend)) {
    const entryWidth = 16 + context.measureText(say(piece.legend)).width + 14;
    if (row.entries.length > 0 && row.width + entryWidth > width) {
      rows.push(row);
      row = { width: 0, entries: [] };
    }
    row.entries.push({ name: say(piece.legend), color: piece.color, width: entryWidth });
    row.width += entryWidth;
  }
  if (row.entries.length > 0) {
    rows.push(row);
  }
  return rows;
}

// Maps a panel's x (as its axis has it) and y (a value) to pixels.
function mapping(panel, area) {
  const { x, y } = panel;
  const toX = (v) => area.left + (v - x.lo) / (x.hi - x.lo) * area.width;
  const toY = y.scale === 'log'
    ? (v) => area.top + area.height -
      (Math.log10(v) - Math.log10(y.lo)) / (Math.log10(y.hi) - Math.log10(y.lo)) * area.height
    : (v) => area.top + area.height - (v - y.lo) / (y.hi - y.lo) * area.height;
  return { toX, toY };
}

function drawPanel(context, box, panel, index, source, drawn) {
  context.textBaseline = 'top';
  context.textAlign = 'center';
  context.fillStyle = '#000';
  // The title, wrapped, and its second line under it.
  context.font = TitleFont;
  let top = box.top + 6;
  for (const text of [panel.title, panel.subtitle].filter(Boolean).map(say)) {
    for (const line of wrap(context, text, box.width - 16)) {
      context.fillText(line, box.left + box.width / 2, top);
      top += LineHeight + 1;
    }
  }
  // The legend, a square of each colour before its name.
  context.font = TextFont;
  top += 6;
  for (const row of legendRows(context, panel.pieces, box.width - 16)) {
    let x = box.left + (box.width - row.width) / 2;
    for (const entry of row.entries) {
      context.fillStyle = entry.color;
      context.fillRect(x + 0.5, top + 4.5, 10, 10);
      context.strokeStyle = '#444';
      context.lineWidth = 1;
      context.strokeRect(x + 0.5, top + 4.5, 10, 10);
      context.fillStyle = '#000';
      context.textAlign = 'left';
      context.fillText(entry.name, x + 16, top + 2);
      x += entry.width;
    }
    top += LineHeight;
  }

  // The plot area: its height first, which sets the y ticks, whose labels
  // set its left edge, which sets its width and the x ticks.
  const bottom = box.top + box.height - (LabelPixels + 8) - (LineHeight + 4);
  const areaTop = top + 10;
  const height = Math.max(20, bottom - areaTop);
  const yTicks = source.ticks(index, 1, height, LabelPixels);
  context.font = `${LabelPixels}px ${Font}`;
  const labelsWidth = Math.max(0, ...yTicks.labelled.map((t) => context.measureText(localDecimals(t.label)).width));
  const left = box.left + 8 + LineHeight + 6 + labelsWidth + 6;
  const area = { left, top: areaTop, width: Math.max(20, box.left + box.width - 24 - left), height };
  const xTicks = source.ticks(index, 0, area.width, LabelPixels);
  const { toX, toY } = mapping(panel, area);
  drawn.layout.push({ plotWidth: area.width, plotHeight: area.height });
  drawn.ticks.push([xTicks, yTicks]);

  // The grid, the finer lines first.
  context.lineWidth = 1;
  context.strokeStyle = '#eeeeee';
  context.beginPath();
  for (const value of yTicks.minor) {
    const py = Math.round(toY(value)) + 0.5;
    context.moveTo(area.left, py);
    context.lineTo(area.left + area.width, py);
  }
  context.stroke();
  context.strokeStyle = '#dddddd';
  context.beginPath();
  for (const { at } of xTicks.labelled) {
    const px = Math.round(toX(at)) + 0.5;
    context.moveTo(px, area.top);
    context.lineTo(px, area.top + area.height);
  }
  for (const { at } of yTicks.labelled) {
    const py = Math.round(toY(at)) + 0.5;
    context.moveTo(area.left, py);
    context.lineTo(area.left + area.width, py);
  }
  context.stroke();

  // What the panel draws, in order, within its plot area.
  context.save();
  context.beginPath();
  context.rect(area.left, area.top, area.width, area.height);
  context.clip();
  const points = [];
  panel.pieces.forEach((piece, p) => {
    const upper = source.points(index, p, 0);
    const lower = piece.kind === 'area' ? source.points(index, p, 1) : new Float64Array();
    points.push([upper, lower]);
    context.beginPath();
    for (let i = 0; i < upper.length; i += 2) {
      context.lineTo(toX(upper[i]), toY(upper[i + 1]));
    }
    if (piece.kind === 'area') {
      for (let i = lower.length - 2; i >= 0; i -= 2) {
        context.lineTo(toX(lower[i]), toY(lower[i + 1]));
      }
      context.closePath();
      context.fillStyle = piece.color;
      context.fill();
      return;
    }
    context.strokeStyle = piece.color;
    context.lineWidth = 1.5;
    context.lineCap = 'round';
    context.lineJoin = 'round';
    context.setLineDash(piece.kind === 'marker' ? [6, 3] : []);
    context.stroke();
    context.setLineDash([]);
  });
  context.restore();
  drawn.points.push(points);

  // The axes along the left and the bottom, their ticks, labels and titles.
  context.strokeStyle = '#000';
  context.lineWidth = 1;
  context.beginPath();
  const axisX = Math.round(area.left) + 0.5;
  const axisY = Math.round(area.top + area.height) + 0.5;
  context.moveTo(axisX, area.top);
  context.lineTo(axisX, axisY);
  context.lineTo(area.left + area.width, axisY);
  context.fillStyle = '#000';
  context.font = `${LabelPixels}px ${Font}`;
  context.textAlign = 'center';
  context.textBaseline = 'top';
  for (const { at, label } of xTicks.labelled) {
    const px = Math.round(toX(at)) + 0.5;
    context.moveTo(px, axisY);
    context.lineTo(px, axisY + 4);
    context.fillText(localDecimals(label), px, axisY + 6);
  }
  context.textAlign = 'right';
  context.textBaseline = 'middle';
  for (const { at, label } of yTicks.labelled) {
    const py = Math.round(toY(at)) + 0.5;
    context.moveTo(axisX - 4, py);
    context.lineTo(axisX, py);
    context.fillText(localDecimals(label), axisX - 6, py);
  }
  context.stroke();
  context.font = TextFont;
  context.textAlign = 'center';
  context.textBaseline = 'bottom';
  context.fillText(say(panel.x.title), area.left + area.width / 2, box.top + box.height - 4);
  context.save();
  context.translate(box.left + 8 + LineHeight / 2, area.top + area.height / 2);
  context.rotate(-Math.PI / 2);
  context.textBaseline = 'middle';
  context.fillText(say(panel.y.title), 0, 0);
  context.restore();
}

// Draws the picture of `source` into the canvas, as wide as the page lays
// it out, and says in `caption` what it shows. What was drawn (the
// description, its ticks and points, and the layout) stays on the canvas
// as `canvas.picture`.
export function drawPicture(canvas, caption, source) {
  canvas.hidden = false;
  const width = Math.max(200, Math.floor(canvas.parentElement.clientWidth));
  const ratio = window.devicePixelRatio || 1;
  // Two columns to a device pixel: no column of the plot area loses a point
  // it would show.
  const columns = Math.round(2 * width * ratio);
  const json = source.make(columns);
  const description = JSON.parse(json);
  say = sayer(description);
  const panelHeight = width < NarrowWidth ? NarrowPanelHeight : PanelHeight;
  canvas.style.width = `${width}px`;
  canvas.style.height = `${panelHeight * description.panels.length}px`;
  canvas.width = width;
  canvas.height = panelHeight * description.panels.length;
  const { context } = prepare(canvas);
  context.fillStyle = '#fff';
  context.fillRect(0, 0, canvas.width, canvas.height);
  const drawn = { json, columns, layout: [], ticks: [], points: [] };
  description.panels.forEach((panel, index) => {
    drawPanel(context, { left: 0, top: index * panelHeight, width, height: panelHeight }, panel,
      index, source, drawn);
  });
  canvas.picture = drawn;
  caption.textContent = say(description.text);
}

// Forgets the picture, and its words.
export function clearPicture(canvas, caption) {
  canvas.hidden = true;
  delete canvas.picture;
  caption.textContent = '';
}

// Calls redraw() whenever the page's width changes, so that a picture as
// wide as the page follows it; redraw() gives what to draw now, or nothing.
export function redrawOnNewWidth(redraw) {
  let width = window.innerWidth;
  window.addEventListener('resize', () => {
    if (window.innerWidth !== width) {
      width = window.innerWidth;
      redraw();
    }
  });
}
