// The census in the page: batches of consecutive seeds run in web workers,
// one per core the browser reports, and are added to the tally strictly in
// seed order, so the table is gapeaks-census's byte for byte and a stop
// keeps a whole prefix of the seeds. A batch holds as many seeds as take
// about a tenth of a second of the window's search, fewer for a costlier
// variant, and its worker says now and then that it is at work; a worker
// that stops answering is ended and its batch run by another. With settings to compare with, each batch
// runs under both, and the page shows the paired comparison that
// gapeaks-census --compare makes of the two censuses' runs files.
import { addressPairs, duration, sayProblem, startPage } from './page.mjs';
import { generationLink, traceLink, windowLink } from './links.mjs';
import { clearPicture, drawPicture, redrawOnNewWidth } from './picture.mjs';
import { SettingFields } from './settings-form.mjs';
import { numberLanguage, problemText, sayLimits, t, tn } from './i18n.mjs';

// Seeds worth watching shown of each kind.
const WatchLimit = 5;

// A worker that has not answered for this long, and for twenty times the
// longest silence of a working worker so far, has stopped answering. A
// working worker speaks at least every quarter of a second or so; the start
// of a worker, which loads the engine, takes about a tenth of a second.
const MinPatienceMilliseconds = 5000;
const PatienceFactor = 20;
const WatchMilliseconds = 500;
// A batch that this many workers in turn left unanswered ends the census.
const MaxTries = 2;
// The workers start a few at a time, each next one once one is ready, so
// that the browser is not asked for all their engines at once.
const StartingAtOnce = 4;
// A worker whose engine the browser had no memory for is started again
// after a while (the memory of workers just ended comes back), up to this
// many times in a row.
const MemoryRetryMilliseconds = 1000;
const MemoryRetries = 4;

const $ = (id) => document.getElementById(id);
const form = $('census-form');
const seedsField = $('census-seeds');
const generationsField = $('census-generations');
const targetsField = $('census-targets');
const diversityField = $('census-diversity');
const stopButton = $('census-stop');
const startButton = $('census-start');
const error = $('census-error');
const canvas = $('census-picture');
const caption = $('census-picture-text');
let census = null;
let redraw = null;
let download = null;

class Census {
  constructor(engine, values) {
    const { firstSeed, lastSeed, generations, workers } = values;
    this.engine = engine;
    // The variant of the search, as the address gives it, and the one to
    // compare with: handed to every worker with its batches.
    this.shape = values.shape;
    this.compare = values.compare;
    this.values = values;
    this.first = firstSeed;
    this.last = lastSeed;
    this.generations = generations;
    this.workerCount = workers ||
      Math.min(engine.settings.maxWorkers, Math.max(1, navigator.hardwareConcurrency || 1));
    this.total = lastSeed - firstSeed + 1;
    this.batchSeeds = engine.batchSeeds(generations, values.shape, values.compare);
    this.nextSeed = firstSeed;   // the first seed not yet in a batch
    this.nextIndex = 0;          // the index of the next new batch
    this.addIndex = 0;           // the next batch to add to the tally
    this.added = 0;              // runs added, the prefix from `first`
    this.waiting = new Map();    // finished batches not yet in order
    this.again = [];             // batches to hand out again, lowest index first
    this.slots = new Set();      // the workers: { worker, ready, batch, since }
    this.slowest = 0;            // the longest silence of a working worker so far, in ms
    this.unstarted = 0;          // workers still to start
    this.replaced = 0;           // workers ended for not answering
    this.silentStarts = 0;       // of those, the ones never ready since one was
    this.finished = false;
    // The diversity's columns, as gapeaks-census --diversity.
    this.diversity = values.diversity === 1;
    engine.tallyStart(generations, values.targets,
      this.diversity ? engine.setting(values.shape, 'population-size') : 0);
    engine.watchStart(WatchLimit);
    if (this.compare) {
      engine.compareStart(generations);
    }
  }

  start() {
    this.started = performance.now();
    this.unstarted = this.workerCount;
    for (let i = 0; i < Math.min(StartingAtOnce, this.workerCount); ++i) {
      this.startNext();
    }
    this.watch = setInterval(() => this.checkAnswers(), WatchMilliseconds);
    this.showProgress();
  }

  startNext() {
    if (this.unstarted > 0) {
      --this.unstarted;
      this.spawn();
    }
  }

  // `refused`: how many times in a row the browser had no memory for this
  // worker's engine.
  spawn(refused = 0) {
    if (this.finished) {
      return;
    }
    const slot = {
      worker: new Worker(new URL('./census-worker.mjs', import.meta.url), { type: 'module' }),
      ready: false,
      batch: null,
      since: performance.now(), // waiting for an answer since
      refused,
    };
    slot.worker.onmessage = (event) => this.received(slot, event.data);
    slot.worker.onerror = (event) => {
      event.preventDefault();
      this.fail(event.message || t('a worker failed'));
    };
    this.slots.add(slot);
  }

  received(slot, message) {
    if (this.finished || !this.slots.has(slot)) {
      return;
    }
    if (message.failed) {
      if (message.outOfMemory && slot.refused + 1 < MemoryRetries) {
        slot.worker.terminate();
        this.slots.delete(slot);
        setTimeout(() => this.spawn(slot.refused + 1), MemoryRetryMilliseconds);
        return;
      }
      this.fail(message.failed);
      return;
    }
    const now = performance.now();
    if (message.alive !== undefined) {
      if (slot.batch && slot.batch.index === message.alive) {
        this.slowest = Math.max(this.slowest, now - slot.since);
        slot.since = now;
      }
      return;
    }
    if (message.ready) {
      this.startNext();
    } else {
      this.slowest = Math.max(this.slowest, now - slot.since);
      slot.batch = null;
      this.waiting.set(message.index, message);
      this.addInOrder();
    }
    slot.since = null;
    slot.ready = true;
    this.silentStarts = 0;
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
      generations: this.generations, shape: this.shape, compare: this.compare,
      watchLimit: WatchLimit, diversity: this.diversity });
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
          this.fail(t('workers stopped answering on seeds {first} to {last}',
            { first: batch.first, last: batch.first + batch.count - 1 }));
          return;
        }
        this.again.push(batch);
        this.again.sort((a, b) => a.index - b.index);
      } else if (++this.silentStarts >= MaxTries * this.workerCount) {
        this.fail(t('the workers do not start'));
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
      const { packed, count, watch, optima, compareOptima } = this.waiting.get(this.addIndex);
      this.waiting.delete(this.addIndex);
      this.engine.tallyAdd(packed);
      this.engine.watchAdd(watch);
      if (this.compare) {
        // Seed by seed, the first generation at fitness 1 under each.
        const pairs = new Int32Array(2 * count);
        for (let i = 0; i < count; ++i) {
          pairs[2 * i] = optima[i];
          pairs[2 * i + 1] = compareOptima[i];
        }
        this.engine.compareAdd(pairs);
      }
      this.added += count;
      ++this.addIndex;
    }
    this.showProgress();
  }

  showProgress() {
    const seconds = (performance.now() - this.started) / 1000;
    const rate = seconds > 0 ? this.added / seconds : 0;
    $('census-progress').value = this.added / this.total;
    const percent = new Intl.NumberFormat(numberLanguage(), { minimumFractionDigits: 1,
      maximumFractionDigits: 1 }).format(100 * this.added / this.total);
    const runs = Math.round(rate);
    const parts = [t('{percent} %', { percent }),
      t('{n} runs/s', { n: runs.toLocaleString(numberLanguage()) })];
    if (rate > 0 && this.added < this.total) {
      parts.push(t('{time} left', { time: duration((this.total - this.added) / rate) }));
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
    sayProblem(error, t('The census failed: {reason}', { reason: message }));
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
    const { engine } = this;
    const stopped = this.added < this.total;
    const table = this.compare ? engine.compareCsv() : engine.tallyCsv();
    $('census-csv').textContent = table;
    // The table as a file, the same bytes, named by the seeds it holds.
    if (download) {
      URL.revokeObjectURL(download);
    }
    download = URL.createObjectURL(new Blob([table], { type: 'text/csv' }));
    const link = $('census-download');
    link.href = download;
    link.download = `gapeaks-census-${this.compare ? 'compare-' : ''}${this.first}-` +
      `${this.first + Math.max(this.added, 1) - 1}-${this.generations}.csv`;
    $('census-table').hidden = false;
    if (this.added === 0) {
      clearPicture(canvas, caption);
      redraw = null;
    } else {
      const picture = this.compare ? engine.comparePicture(this.first, this.shape, this.compare)
        : engine.censusPicture(this.first, stopped, this.shape);
      redraw = () => drawPicture(canvas, caption, picture);
      redraw();
    }
    let summary;
    if (this.compare) {
      // The counts of runs are the tool's words in English, "1 runs" too.
      summary = tn('{n} runs of the same seeds under each setting',
        '{n} runs of the same seeds under each setting', this.added);
    } else {
      const { percentAtOptimum } = engine.tallySummary();
      summary = this.added > 0 ? tn('{n} runs, {percent} at fitness 1 by generation {generation}',
        '{n} runs, {percent} at fitness 1 by generation {generation}', this.added,
        { percent: percentAtOptimum, generation: this.generations })
        : tn('{n} runs', '{n} runs', this.added);
    }
    summary += tn(', in {time} on {n} workers', ', in {time} on {n} workers', this.workerCount,
      { time: duration(this.seconds) });
    if (this.replaced > 0) {
      summary += tn('; {n} worker stopped answering and was replaced',
        '; {n} workers stopped answering and were replaced', this.replaced);
    }
    if (stopped) {
      const ran = this.added > 0 ? t('seeds {first} to {last} ran',
        { first: this.first, last: this.first + this.added - 1 }) : t('no seed ran');
      summary = t('Stopped: {ran}, stopped before seed {seed}; {summary}',
        { ran, seed: this.first + this.added, summary });
    }
    $('census-summary').textContent = summary;
    showWatchList(engine, this.compare ? null : engine.watchList(), this.generations, this.values);
    stopButton.disabled = true;
    startButton.disabled = false;
    document.body.dataset.state = stopped ? 'stopped' : 'done';
    document.body.dataset.runsPerSecond = String(this.added / this.seconds);
  }
}

// The seeds worth watching, kind by kind, each with links to its trace, to
// the generation to look at and to the window.
function showWatchList(engine, list, generations, values) {
  const section = $('census-watch');
  const groups = [];
  if (list) {
    for (const { peak, optimum, runs } of list.stuck) {
      groups.push([optimum ? t('Near the optimum at {peak}, below fitness 1', { peak })
        : t('Stuck on the peak near {peak}', { peak }), runs, t('where its best last changed')]);
    }
    groups.push([t('The latest to reach fitness 1'), list.late, t('where it reaches fitness 1')]);
  }
  const link = (href, text) => {
    const a = document.createElement('a');
    a.href = href;
    a.textContent = text;
    return a;
  };
  const entries = [];
  for (const [title, runs, where] of groups.filter(([, runs]) => runs.length > 0)) {
    const term = document.createElement('dt');
    term.textContent = title;
    const items = document.createElement('ul');
    for (const { seed, generation } of runs) {
      const item = document.createElement('li');
      item.dataset.seed = String(seed);
      item.append(t('seed {seed}: ', { seed }),
        link(traceLink(seed, generations, values), t('its trace')), ' · ',
        link(generationLink(seed, generation, values), t('generation {generation}',
          { generation })),
        ` (${where}) · `,
        link(windowLink(seed, values), t('the window')));
      items.append(item);
    }
    const definition = document.createElement('dd');
    definition.append(items);
    entries.push(term, definition);
  }
  $('census-watch-list').replaceChildren(...entries);
  section.hidden = entries.length === 0;
}

// Runs the census the pairs ask for, or says what is wrong with them and
// runs nothing.
function begin(engine, pairs) {
  if (census && !census.finished) {
    census.stop();
  }
  const read = engine.readQuery('census', pairs);
  sayProblem(error, read.problem ? problemText(read) : '');
  $('census-csv').textContent = '';
  $('census-table').hidden = true;
  $('census-summary').textContent = '';
  $('census-watch').hidden = true;
  // The progress shows once a census runs.
  $('census-progress-box').hidden = !!read.problem;
  clearPicture(canvas, caption);
  redraw = null;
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
  const { maxSeed, maxCensusGenerations, defaultGenerations, shapeSettings } = engine.settings;
  $('census-seeds-limits').textContent = t('(each 0 to {max})', { max: maxSeed });
  $('census-generations-limits').textContent = t('(0 to {max})', { max: maxCensusGenerations });
  generationsField.value = String(defaultGenerations);
  // The settings of the search, and those to compare with.
  const settingSets = [
    new SettingFields($('census-settings'), shapeSettings, { idPrefix: 'census-' }),
    new SettingFields($('census-compare'), shapeSettings,
      { idPrefix: 'census-compare-', namePrefix: 'compare-', optional: true }),
  ];

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    // The form's fields in place of the address's, the rest kept; of the
    // settings only those that are not the window's, and of those to compare
    // with only those given.
    const fields = [['seeds', seedsField.value], ['generations', generationsField.value]];
    // The fixed targets only when there are any.
    if (targetsField.value !== '') {
      fields.push(['targets', targetsField.value]);
    }
    // The diversity only when asked for.
    if (diversityField.checked) {
      fields.push(['diversity', '1']);
    }
    for (const set of settingSets) {
      fields.push(...set.pairs());
    }
    const named = new Set(['seeds', 'generations', 'targets', 'diversity',
      ...settingSets.flatMap((set) => set.names())]);
    const pairs = [...fields, ...addressPairs().filter(([name]) => !named.has(name))];
    const address = new URL(location.href);
    address.search = new URLSearchParams(pairs).toString();
    history.pushState(null, '', address);
    begin(engine, pairs);
  });
  stopButton.addEventListener('click', () => census && census.stop());

  // The picture follows the page's width.
  redrawOnNewWidth(() => redraw?.());

  // From the address as typed when it names a census; otherwise the form
  // waits. The fields show what was asked for, a repeat's first value.
  const pairs = addressPairs();
  const read = engine.readQuery('census', pairs);
  const first = (name) => pairs.find(([n]) => n === name)?.[1];
  for (const set of settingSets) {
    set.fill(pairs);
  }
  targetsField.value = first('targets') ?? '';
  diversityField.checked = first('diversity') === '1';
  $('census-compare-box').open = settingSets[1].named(pairs);
  const named = pairs.some(([name]) => name === 'seeds' || name === 'generations');
  if (read.problem || named) {
    const values = read.values;
    seedsField.value = first('seeds') ??
      (values ? `${values.firstSeed}:${values.lastSeed}` : seedsField.value);
    generationsField.value = first('generations') ?? generationsField.value;
    begin(engine, pairs);
  } else {
    document.body.dataset.state = 'idle';
  }
});
