// The census in the page: batches of consecutive seeds run in web workers,
// one per core the browser reports, and are added to the tally strictly in
// seed order, so the table is gapeaks-census's byte for byte and a stop
// keeps a whole prefix of the seeds. A worker that stops answering is ended
// and its batch run by another.
import { decimalSeparator } from './engine.mjs';
import { addressPairs, duration, startPage } from './page.mjs';
import { drawPicture } from './picture.mjs';

const NeverShown = 20; // links to the first seeds that never reach fitness 1

// A worker that has not answered for this long, and for twenty times the
// longest batch so far, has stopped answering. A batch takes about a tenth
// of a second; the start of a worker, which loads the engine, about as long.
const MinPatienceMilliseconds = 5000;
const PatienceFactor = 20;
const WatchMilliseconds = 500;
// A batch that this many workers in turn left unanswered ends the census.
const MaxTries = 2;

const $ = (id) => document.getElementById(id);
const form = $('census-form');
const seedsField = $('census-seeds');
const generationsField = $('census-generations');
const stopButton = $('census-stop');
const startButton = $('census-start');
const error = $('census-error');
let census = null;

class Census {
  constructor(engine, values) {
    const { firstSeed, lastSeed, generations, workers } = values;
    this.engine = engine;
    // The variant of the search, as the address gives it: handed to every
    // worker with its batches.
    this.shape = values;
    this.first = firstSeed;
    this.last = lastSeed;
    this.generations = generations;
    this.workerCount = workers || Math.max(1, navigator.hardwareConcurrency || 1);
    this.total = lastSeed - firstSeed + 1;
    this.batchSeeds = engine.batchSeeds(generations);
    this.nextSeed = firstSeed;   // the first seed not yet in a batch
    this.nextIndex = 0;          // the index of the next new batch
    this.addIndex = 0;           // the next batch to add to the tally
    this.added = 0;              // runs added, the prefix from `first`
    this.waiting = new Map();    // finished batches not yet in order
    this.again = [];             // batches to hand out again, lowest index first
    this.slots = new Set();      // the workers: { worker, ready, batch, since }
    this.slowest = 0;            // milliseconds of the longest batch so far
    this.replaced = 0;           // workers ended for not answering
    this.silentStarts = 0;       // of those, the ones never ready since one was
    this.never = [];
    this.finished = false;
    engine.tallyStart(generations);
  }

  start() {
    this.started = performance.now();
    for (let i = 0; i < this.workerCount; ++i) {
      this.spawn();
    }
    this.watch = setInterval(() => this.checkAnswers(), WatchMilliseconds);
    this.showProgress();
  }

  spawn() {
    const slot = {
      worker: new Worker(new URL('./census-worker.mjs', import.meta.url), { type: 'module' }),
      ready: false,
      batch: null,
      since: performance.now(), // waiting for an answer since
    };
    slot.worker.onmessage = (event) => this.received(slot, event.data);
    slot.worker.onerror = (event) => {
      event.preventDefault();
      this.fail(event.message || 'a worker failed');
    };
    this.slots.add(slot);
  }

  received(slot, message) {
    if (this.finished || !this.slots.has(slot)) {
      return;
    }
    if (message.failed) {
      this.fail(message.failed);
      return;
    }
    slot.since = null;
    slot.ready = true;
    this.silentStarts = 0;
    if (!message.ready) {
      this.slowest = Math.max(this.slowest, performance.now() - slot.batch.sent);
      slot.batch = null;
      this.waiting.set(message.index, message);
      this.addInOrder();
    }
    this.handOut(slot);
    if (![...this.slots].some((s) => s.batch)) {
      this.finish();
    }
  }

  nextBatch() {
    if (this.again.length > 0) {
      return this.again.shift();
    }
    if (this.nextSeed > this.last) {
      return null;
    }
    const count = Math.min(this.batchSeeds, this.last - this.nextSeed + 1);
    const batch = { index: this.nextIndex++, first: this.nextSeed, count, tries: 0 };
    this.nextSeed += count;
    return batch;
  }

  handOut(slot) {
    const batch = this.nextBatch();
    if (!batch) {
      return;
    }
    ++batch.tries;
    batch.sent = performance.now();
    slot.batch = batch;
    slot.since = batch.sent;
    slot.worker.postMessage({ index: batch.index, first: batch.first, count: batch.count,
      generations: this.generations, shape: this.shape, neverLimit: NeverShown });
  }

  // Ends each worker that has stopped answering and starts another in its
  // place; its batch goes to the next worker free, unless workers in turn
  // left it unanswered MaxTries times, which ends the census.
  checkAnswers() {
    const now = performance.now();
    const patience = Math.max(MinPatienceMilliseconds, PatienceFactor * this.slowest);
    for (const slot of [...this.slots]) {
      if (this.finished || slot.since === null || now - slot.since <= patience) {
        continue;
      }
      slot.worker.terminate();
      this.slots.delete(slot);
      ++this.replaced;
      const { batch } = slot;
      if (batch) {
        if (batch.tries >= MaxTries) {
          this.fail(`workers stopped answering on seeds ${batch.first} to ` +
            `${batch.first + batch.count - 1}`);
          return;
        }
        this.again.push(batch);
        this.again.sort((a, b) => a.index - b.index);
      } else if (++this.silentStarts >= MaxTries * this.workerCount) {
        this.fail('the workers do not start');
        return;
      }
      this.spawn();
    }
    // The batches taken back go to the workers that wait for work.
    for (const slot of this.slots) {
      if (this.again.length === 0) {
        break;
      }
      if (slot.ready && !slot.batch) {
        this.handOut(slot);
      }
    }
  }

  addInOrder() {
    while (this.waiting.has(this.addIndex)) {
      const { packed, count, never } = this.waiting.get(this.addIndex);
      this.waiting.delete(this.addIndex);
      for (const seed of never) {
        if (this.never.length < NeverShown) {
          this.never.push(seed);
        }
      }
      this.engine.tallyAdd(packed);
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
    if (!this.finished) {
      this.finish();
    }
  }

  fail(message) {
    if (this.finished) {
      return;
    }
    this.finish();
    error.textContent = `The census failed: ${message}`;
    document.body.dataset.state = 'failed';
  }

  finish() {
    this.finished = true;
    clearInterval(this.watch);
    for (const { worker } of this.slots) {
      worker.terminate();
    }
    this.seconds = (performance.now() - this.started) / 1000;
    this.showProgress();
    $('census-csv').textContent = this.engine.tallyCsv();
    drawCensus(this.engine, this.added, this.generations);
    const { percentAtOptimum } = this.engine.tallySummary();
    let summary = `${this.added} runs`;
    if (this.added > 0) {
      summary += `, ${percentAtOptimum} at fitness 1 by generation ${this.generations}`;
    }
    summary += `, in ${duration(this.seconds)} on ${this.workerCount} workers`;
    if (this.replaced > 0) {
      const one = this.replaced === 1;
      summary += `; ${this.replaced} ${one ? 'worker' : 'workers'} stopped answering and ` +
        `${one ? 'was' : 'were'} replaced`;
    }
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

function drawCensus(engine, runs, generations) {
  const panels = runs === 0 ? [] : [{
    title: `How many runs have found fitness 1 (x = 0.5), of ${runs} runs`,
    xName: 'generation', yName: 'share of runs',
    xRange: [0, Math.max(1, generations)], yRange: [0, 1],
    series: (columns) => engine.censusPicture(0, columns),
  }, {
    title: "Where the runs' best chromosomes stand",
    xName: 'generation', yName: 'share of runs',
    xRange: [0, Math.max(1, generations)], yRange: [0, 1],
    series: (columns) => engine.censusPicture(1, columns),
  }];
  drawPicture($('census-picture'), panels, (...axis) => engine.fitAxis(...axis),
    decimalSeparator());
}

// Runs the census the pairs ask for, or says what is wrong with them and
// runs nothing.
function begin(engine, pairs) {
  if (census && !census.finished) {
    census.stop();
  }
  const read = engine.readQuery('census', pairs);
  error.textContent = read.problem ?? '';
  $('census-csv').textContent = '';
  $('census-summary').textContent = '';
  $('census-never-line').hidden = true;
  if (read.problem) {
    $('census-status').textContent = '';
    $('census-progress').value = 0;
    document.body.dataset.state = 'refused';
    return;
  }
  census = new Census(engine, read.values);
  stopButton.disabled = false;
  startButton.disabled = true;
  document.body.dataset.state = 'running';
  census.start();
}

startPage(error, (engine) => {
  const { maxSeed, maxCensusGenerations, defaultGenerations } = engine.settings;
  $('census-seeds-limits').textContent = `(each 0 to ${maxSeed})`;
  $('census-generations-limits').textContent = `(0 to ${maxCensusGenerations})`;
  generationsField.value = String(defaultGenerations);

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    // The form's two fields in place of the address's, the rest kept.
    const pairs = [['seeds', seedsField.value], ['generations', generationsField.value],
      ...addressPairs().filter(([name]) => name !== 'seeds' && name !== 'generations')];
    const address = new URL(location.href);
    address.search = new URLSearchParams(pairs).toString();
    history.pushState(null, '', address);
    begin(engine, pairs);
  });
  stopButton.addEventListener('click', () => census && census.stop());

  // From the address as typed when it names a census; otherwise the form
  // waits. The fields show what was asked for, a repeat's first value.
  const pairs = addressPairs();
  const read = engine.readQuery('census', pairs);
  const named = pairs.some(([name]) => name === 'seeds' || name === 'generations');
  if (read.problem || named) {
    const first = (name) => pairs.find(([n]) => n === name)?.[1];
    const values = read.values;
    seedsField.value = first('seeds') ??
      (values ? `${values.firstSeed}:${values.lastSeed}` : seedsField.value);
    generationsField.value = first('generations') ?? generationsField.value;
    begin(engine, pairs);
  } else {
    document.body.dataset.state = 'idle';
  }
});
