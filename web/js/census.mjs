// The census in the page: batches of consecutive seeds run in web workers,
// one per core the browser reports, and are added to the tally strictly in
// seed order, so the table is gapeaks-census's byte for byte and a stop
// keeps a whole prefix of the seeds.
import { drawPanel, prepare, thin } from './chart.mjs';
import { decimalSeparator, forEachPackedRun, loadEngine } from './engine.mjs';

const NeverShown = 20; // links to the first seeds that never reach fitness 1

const engine = await loadEngine();
const $ = (id) => document.getElementById(id);
const form = $('census-form');
const seedsField = $('census-seeds');
const generationsField = $('census-generations');
const stopButton = $('census-stop');
const startButton = $('census-start');
let census = null;

// Seeds per batch as gapeaks-census takes them: about a million generation
// steps, a tenth of a second's work, so that a stop is heard soon.
function batchSeeds(generations) {
  return Math.min(16384, Math.max(1, Math.floor(2 ** 20 / (generations + 1))));
}

function workerCount() {
  const asked = Number(new URLSearchParams(location.search).get('workers'));
  if (Number.isInteger(asked) && asked >= 1 && asked <= 256) {
    return asked;
  }
  return Math.max(1, navigator.hardwareConcurrency || 1);
}

function duration(seconds) {
  if (!Number.isFinite(seconds)) {
    return '';
  }
  const s = Math.round(seconds);
  return s >= 60 ? `${Math.floor(s / 60)} min ${s % 60} s` : `${s} s`;
}

class Census {
  constructor(first, last, generations) {
    this.first = first;
    this.last = last;
    this.generations = generations;
    this.total = last - first + 1;
    this.batch = batchSeeds(generations);
    this.nextSeed = first;       // the first seed not yet handed out
    this.nextIndex = 0;          // the next batch to hand out
    this.addIndex = 0;           // the next batch to add to the tally
    this.added = 0;              // runs added, the prefix from `first`
    this.waiting = new Map();    // finished batches not yet in order
    this.never = [];
    this.stopped = false;
    this.finished = false;
    this.workers = [];
    this.busy = 0;
    engine.tallyStart(generations);
  }

  start() {
    this.started = performance.now();
    for (let i = 0; i < workerCount(); ++i) {
      const worker = new Worker(new URL('./census-worker.mjs', import.meta.url), { type: 'module' });
      worker.onmessage = (event) => this.received(worker, event.data);
      worker.onerror = (event) => this.fail(event.message || 'a worker failed');
      this.workers.push(worker);
    }
    this.showProgress();
  }

  handOut(worker) {
    if (this.stopped || this.nextSeed > this.last) {
      return false;
    }
    const count = Math.min(this.batch, this.last - this.nextSeed + 1);
    worker.postMessage({ index: this.nextIndex++, first: this.nextSeed, count,
      generations: this.generations });
    this.nextSeed += count;
    ++this.busy;
    return true;
  }

  received(worker, message) {
    if (this.finished) {
      return;
    }
    if (!message.ready) {
      --this.busy;
      this.waiting.set(message.index, message);
      this.addInOrder();
    }
    if (!this.handOut(worker) && this.busy === 0) {
      this.finish();
    }
  }

  addInOrder() {
    while (this.waiting.has(this.addIndex)) {
      const { packed, count } = this.waiting.get(this.addIndex);
      this.waiting.delete(this.addIndex);
      const base = this.first + this.added;
      if (this.never.length < NeverShown) {
        forEachPackedRun(packed, (i, optimum) => {
          if (optimum < 0 && this.never.length < NeverShown) {
            this.never.push(base + i);
          }
        });
      }
      engine.tallyAdd(packed);
      this.added += count;
      ++this.addIndex;
    }
    this.showProgress();
  }

  showProgress() {
    const seconds = (performance.now() - this.started) / 1000;
    const rate = seconds > 0 ? this.added / seconds : 0;
    $('census-progress').value = this.added / this.total;
    const parts = [`${(100 * this.added / this.total).toFixed(1)} %`,
      `${Math.round(rate).toLocaleString('en-US')} runs/s`];
    if (rate > 0 && this.added < this.total) {
      parts.push(`${duration((this.total - this.added) / rate)} left`);
    }
    $('census-status').textContent = parts.join(' · ');
  }

  // Stop: nothing more is handed out and the batches under way are dropped;
  // what has been added is a whole prefix of the seeds.
  stop() {
    if (this.finished) {
      return;
    }
    this.stopped = true;
    this.finish();
  }

  fail(message) {
    this.stop();
    $('census-error').textContent = `The census failed: ${message}`;
  }

  finish() {
    this.finished = true;
    for (const worker of this.workers) {
      worker.terminate();
    }
    this.seconds = (performance.now() - this.started) / 1000;
    this.showProgress();
    const text = engine.tallyCsv();
    $('census-csv').textContent = text;
    const rows = text.split('\n').slice(1, -1).map((row) => row.split(',').map(Number));
    drawCensus(rows, this.added);
    const lastRow = rows[rows.length - 1];
    let summary = `${this.added} runs`;
    if (this.added > 0) {
      summary += `, ${(100 * lastRow[2] / this.added).toFixed(2)} % at fitness 1 by generation ` +
        `${this.generations}`;
    }
    summary += `, in ${duration(this.seconds)} on ${this.workers.length} workers`;
    if (this.added < this.total) {
      const ran = this.added > 0 ? `seeds ${this.first} to ${this.first + this.added - 1} ran`
        : 'no seed ran';
      summary = `Stopped: ${ran}, stopped before seed ${this.first + this.added}; ${summary}`;
    }
    $('census-summary').textContent = summary;
    $('census-never').replaceChildren(...this.never.flatMap((seed, i) => {
      const link = document.createElement('a');
      link.href = `index.html?seed=${seed}`;
      link.textContent = String(seed);
      return i === 0 ? [link] : [document.createTextNode(' '), link];
    }));
    $('census-never-line').hidden = this.never.length === 0;
    stopButton.disabled = true;
    startButton.disabled = false;
    document.body.dataset.state = this.added < this.total ? 'stopped' : 'done';
    document.body.dataset.runsPerSecond = String(this.added / this.seconds);
  }
}

function drawCensus(rows, runs) {
  const canvas = $('census-picture');
  const { context, width, height } = prepare(canvas);
  context.fillStyle = '#fff';
  context.fillRect(0, 0, width, height);
  if (runs === 0) {
    return;
  }
  const picked = thin(rows.length);
  const xs = picked.map((i) => rows[i][0]);
  const share = (i, column) => rows[i][column] / runs;
  const xHi = Math.max(1, rows[rows.length - 1][0]);
  const nice = (raw) => engine.niceInterval(raw);
  const separator = decimalSeparator();
  const half = height / 2;
  drawPanel(context, { left: 0, top: 0, width, height: half }, {
    title: `How many runs have found fitness 1 (x = 0.5), of ${runs} runs`,
    legend: [{ name: 'share of runs at fitness 1', color: '#2ca02c' }],
    xName: 'generation', yName: 'share of runs', xLo: 0, xHi, yLo: 0, yHi: 1,
    lines: [{ color: '#2ca02c', xs, ys: picked.map((i) => share(i, 2)) }],
  }, nice, separator);
  const colors = ['#9467bd', '#ff7f0e', '#2ca02c', '#17becf', '#8c564b'];
  const names = ['peak 0.1', 'peak 0.3', 'peak 0.5', 'peak 0.7', 'peak 0.9'];
  const bands = [];
  let lower = picked.map(() => 0);
  for (let p = 0; p < 5; ++p) {
    const upper = picked.map((i, k) => lower[k] + share(i, 4 + p));
    bands.push({ color: colors[p], xs, lower, upper });
    lower = upper;
  }
  drawPanel(context, { left: 0, top: half, width, height: half }, {
    title: "Where the runs' best chromosomes stand",
    legend: names.map((name, p) => ({ name, color: colors[p] })),
    xName: 'generation', yName: 'share of runs', xLo: 0, xHi, yLo: 0, yHi: 1, bands,
  }, nice, separator);
}

function begin(seedsText, generationsText) {
  if (census && !census.finished) {
    census.stop();
  }
  const problem = engine.censusCheck(seedsText, generationsText);
  $('census-error').textContent = problem;
  $('census-csv').textContent = '';
  $('census-summary').textContent = '';
  $('census-never-line').hidden = true;
  if (problem) {
    // Bad input runs nothing.
    $('census-status').textContent = '';
    $('census-progress').value = 0;
    document.body.dataset.state = 'refused';
    return;
  }
  const [first, last] = seedsText.split(':').map(Number);
  census = new Census(first, last, Number(generationsText));
  stopButton.disabled = false;
  startButton.disabled = true;
  document.body.dataset.state = 'running';
  census.start();
}

form.addEventListener('submit', (event) => {
  event.preventDefault();
  const address = new URL(location.href);
  address.searchParams.set('seeds', seedsField.value);
  address.searchParams.set('generations', generationsField.value);
  history.pushState(null, '', address);
  begin(seedsField.value, generationsField.value);
});
stopButton.addEventListener('click', () => census && census.stop());

// From the address when it names a census; otherwise the form waits.
const params = new URLSearchParams(location.search);
if (params.has('seeds') || params.has('generations')) {
  seedsField.value = params.get('seeds') ?? '0:86399999';
  generationsField.value = params.get('generations') ?? '100';
  begin(seedsField.value, generationsField.value);
} else {
  document.body.dataset.state = 'idle';
}
