// One run as gapeaks-trace writes it, byte for byte: the engine writes the
// text; this page shows it, draws it and offers it as a file.
import { drawPanel, prepare, thin } from './chart.mjs';
import { clockSeed, decimalSeparator, loadEngine, MaxGenerations, MaxSeed } from './engine.mjs';

const engine = await loadEngine();
const form = document.getElementById('trace-form');
const seedField = document.getElementById('trace-seed');
const generationsField = document.getElementById('trace-generations');
const error = document.getElementById('trace-error');
const csv = document.getElementById('csv');
let download = null;

function problemWith(seedText, generationsText) {
  const seedProblem = engine.checkDecimal(seedText, MaxSeed);
  if (seedProblem) {
    return `seed: ${seedProblem}`;
  }
  const generationsProblem = engine.checkDecimal(generationsText, MaxGenerations);
  return generationsProblem ? `generations: ${generationsProblem}` : '';
}

function drawTrace(text) {
  const rows = text.split('\n').slice(1, -1);
  const picked = thin(rows.length);
  const xs = [], best = [], mean = [];
  for (const i of picked) {
    const fields = rows[i].split(',');
    xs.push(Number(fields[0]));
    best.push(Number(fields[2]));
    mean.push(Number(fields[3]));
  }
  const canvas = document.getElementById('trace-picture');
  const { context, width, height } = prepare(canvas);
  context.fillStyle = '#fff';
  context.fillRect(0, 0, width, height);
  drawPanel(context, { left: 0, top: 0, width, height }, {
    title: `Best and mean fitness, seed ${seedField.value}`,
    legend: [{ name: 'best fitness', color: '#d62728' }, { name: 'mean fitness', color: '#1f77b4' }],
    xName: 'generation', yName: 'fitness',
    xLo: 0, xHi: Math.max(1, xs[xs.length - 1]), yLo: 0, yHi: 1,
    lines: [{ color: '#1f77b4', xs, ys: mean }, { color: '#d62728', xs, ys: best }],
  }, (raw) => engine.niceInterval(raw), decimalSeparator());
}

function run(seedText, generationsText) {
  const problem = problemWith(seedText, generationsText);
  error.textContent = problem;
  if (problem) {
    csv.textContent = '';
    document.getElementById('trace-actions').hidden = true;
    document.body.dataset.state = 'refused';
    return;
  }
  const seed = Number(seedText);
  const generations = Number(generationsText);
  const text = engine.trace(seed, generations);
  csv.textContent = text;
  drawTrace(text);
  if (download) {
    URL.revokeObjectURL(download);
  }
  download = URL.createObjectURL(new Blob([text], { type: 'text/csv' }));
  const link = document.getElementById('trace-download');
  link.href = download;
  link.download = `gapeaks-trace-${seed}-${generations}.csv`;
  document.getElementById('trace-watch').href = `index.html?seed=${seed}`;
  document.getElementById('trace-actions').hidden = false;
  document.body.dataset.state = 'done';
}

form.addEventListener('submit', (event) => {
  event.preventDefault();
  const address = new URL(location.href);
  address.search = '';
  address.searchParams.set('seed', seedField.value);
  address.searchParams.set('generations', generationsField.value);
  history.pushState(null, '', address);
  run(seedField.value, generationsField.value);
});

// From the address; without a seed, the clock's, as the tool takes it.
const params = new URLSearchParams(location.search);
seedField.value = params.get('seed') ?? String(clockSeed());
generationsField.value = params.get('generations') ?? '100';
run(seedField.value, generationsField.value);
