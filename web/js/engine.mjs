// The gapeaks engine in this page or worker: the project's C++ search, census
// engine, CSV text and rules of what people type, compiled to WebAssembly
// (src/wasm/Engine.cpp). Nothing of the search and none of its rules or
// limits are here; this only moves numbers and text across.
//
// The engine's exports are the functions Engine.cpp marks, reached here by
// their names on the module (`fn.gp_...`); the engine's interface version
// must be the one this wrapper is written for.

// The version of the engine's interface that this wrapper speaks.
const InterfaceVersion = 11;

const decoder = new TextDecoder();
const encoder = new TextEncoder();

// Why the engine cannot serve this page, in words for the page: in its
// language once the page hands over its t() (i18n.mjs), which a worker, with
// no page, does not.
export class EngineError extends Error {}
let t = (text, args = {}) => text.replace(/\{(\w+)\}/g, (whole, name) => (
  Object.hasOwn(args, name) ? String(args[name]) : whole));
export function translateEngineTexts(translate) {
  t = translate;
}

export class Engine {
  #m;
  #fn;
  #settingIndex;

  constructor(module) {
    this.#m = module;
    // The module's own exports, named as in Engine.cpp.
    this.#fn = Object.fromEntries(Object.entries(module)
      .filter(([name, value]) => name.startsWith('_gp_') && typeof value === 'function')
      .map(([name, value]) => [name.slice(1), value]));
    // What the pages take and show: the limits of their fields, the defaults
    // of what is not given, the pace of the window's run, and the settings
    // of the search (shapeSettings), in the order a shape packs them.
    this.settings = this.#json(this.#fn.gp_page_settings());
    this.#settingIndex = new Map(this.settings.shapeSettings.map(({ name }, i) => [name, i]));
  }

  // The text or the numbers the last call handed out at `pointer`.
  #text(pointer) {
    const size = this.#fn.gp_out_size();
    return decoder.decode(this.#m.HEAPU8.subarray(pointer, pointer + size));
  }
  #json(pointer) {
    return JSON.parse(this.#text(pointer));
  }
  #doubles(pointer) {
    const size = this.#fn.gp_out_size();
    return this.#m.HEAPF64.slice(pointer / 8, pointer / 8 + size);
  }
  #int32s(pointer) {
    const size = this.#fn.gp_out_size();
    return this.#m.HEAP32.slice(pointer / 4, pointer / 4 + size);
  }
  // Writes byte arrays one after the other into the engine's input; returns
  // their sizes. (The memory may grow on the way, so the heap is taken after.)
  #input(...parts) {
    const sizes = parts.map((part) => part.byteLength);
    const pointer = this.#fn.gp_input(sizes.reduce((a, b) => a + b, 0));
    let at = pointer;
    for (const part of parts) {
      this.#m.HEAPU8.set(new Uint8Array(part.buffer, part.byteOffset, part.byteLength), at);
      at += part.byteLength;
    }
    return sizes;
  }

  // Reads a page's parameters, [name, value] pairs in the address's order,
  // by the tools' rules: { problem, message } with the problem in the tools'
  // words and as a message for the page's language ({ id, args }), or
  // { values } with the tools' defaults for what is not given (seed null:
  // the clock's).
  readQuery(page, pairs) {
    this.#fn.gp_query_clear();
    for (const [name, value] of pairs) {
      this.#fn.gp_query_add(...this.#input(encoder.encode(name), encoder.encode(value)));
    }
    const problem = this.#text(this.#fn.gp_query_read(...this.#input(encoder.encode(page))));
    return problem ? { problem, message: this.#json(this.#fn.gp_query_problem()) }
      : { values: this.#json(this.#fn.gp_query_values()) };
  }

  // The seed of a run started now, as the window takes it: the UTC time of
  // day in milliseconds.
  clockSeed() { return this.#fn.gp_clock_seed(); }

  // An axis fitted as the window's charts fit theirs: { lo, hi, interval,
  // decimals }.
  fitAxis(lo, hi, marginBefore, marginAfter, length, minTickSpacing) {
    return this.#json(this.#fn.gp_fit_axis(lo, hi, marginBefore, marginAfter, length,
      minTickSpacing));
  }

  // Shapes of the search, each packed as readQuery's values give them (one
  // number per setting, in the engine's order), written into the engine's
  // input for one call: where each lies there, as the calls take them.
  #shapes(...shapes) {
    const size = this.settings.shapeSettings.length;
    const packed = new Int32Array(size * shapes.length);
    shapes.forEach((shape, i) => {
      this.settings.shapeSettings.forEach((_, s) => { packed[i * size + s] = shape[s]; });
    });
    const pointer = this.#fn.gp_input(packed.byteLength);
    this.#m.HEAP32.set(packed, pointer / 4);
    return shapes.map((_, i) => pointer + i * size * 4);
  }
  // The value of the setting named `name` in a packed shape.
  setting(shape, name) { return shape[this.#settingIndex.get(name)]; }
  // "seed 135", with the variant's settings when it is not the window's.
  seedLine(seed, values) {
    return this.#text(this.#fn.gp_seed_line(seed >>> 0, ...this.#shapes(values.shape)));
  }

  // The window's run, of the variant in `values` (from readQuery).
  runStart(seed, values) { this.#fn.gp_run_start(seed >>> 0, ...this.#shapes(values.shape)); }
  runStep() { this.#fn.gp_run_step(); }
  runGeneration() { return this.#fn.gp_run_generation(); }
  // Float64Arrays of x and y in turn.
  runPopulation() { return this.#doubles(this.#fn.gp_run_population()); }
  // An Int32Array of the population's values, row by row.
  runValues() { return this.#int32s(this.#fn.gp_run_values()); }
  // How spread out the population is: { distinct, distanceSum, bestCopies,
  // best }, as gapeaks-trace --diversity counts it, and the best's value.
  runDiversity() {
    const [distinct, distanceSum, bestCopies, best] = this.#int32s(this.#fn.gp_run_diversity());
    return { distinct, distanceSum, bestCopies, best };
  }
  curve() { return this.#doubles(this.#fn.gp_curve()); }
  runBestText(separator) {
    return this.#text(this.#fn.gp_run_best_text(...this.#input(encoder.encode(separator))));
  }
  // How chart 1 or 2 of the window shows the population now on a plot area
  // of that size: colours, markers' half extents, the two axes.
  windowChart(chart, width, height) {
    return this.#json(this.#fn.gp_window_chart(chart, width, height));
  }

  // gapeaks-trace --seed seed --generations generations and the variant in
  // `values` (from readQuery), with --diversity when they ask for it, kept
  // for its picture.
  trace(seed, generations, values) {
    return this.#text(this.#fn.gp_trace(seed >>> 0, generations, values.diversity ? 1 : 0,
      ...this.#shapes(values.shape)));
  }

  // The step of the run of that seed and variant (`values`, from readQuery)
  // that made generation `generation` (1 or more), as the engine recorded
  // it: { before, after, wheel, matings }. `before` and `after` are the
  // population ranked, best first, as [{ row, value }]; `wheel`, for ranking
  // and roulette only, is the pool's { weights, sums, total }, position 1
  // first. Each mating is { row, a, b, parentA, parentB, cuts, fromB, first,
  // second } with, for a tournament, entrantsA and entrantsB, for a wheel,
  // wheelA and wheelB (the draws r, null when the wheel was empty), with a
  // rate, flips and secondFlips, and without one, chances: each mutation
  // chance's { coin, gene } (gene null when it did not fire). a and b are
  // the parents' rank positions, parentA and parentB their { row, value },
  // cuts the crossover's draws, fromB the genes the first child takes from
  // b as bits (gene 1 the lowest), and second is null when the mating fills
  // one row.
  viewGeneration(seed, generation, values) {
    return this.#json(this.#fn.gp_view_generation(seed >>> 0, generation,
      ...this.#shapes(values.shape)));
  }
  // Where the best of that generation came from, back 12 generations or to
  // generation 0: { generation, depth, generations: [{ generation, rows }] },
  // the best's generation first, each ancestor once, by rank position:
  // { position, row, value, genes, kind } and, by kind, nothing ("drawn"),
  // from ("elite"), or mating, child, a, b, genesA, genesB, cuts, flips
  // ("bred"); genes, genesA and genesB as bits, gene 1 the lowest.
  viewAncestry(seed, generation, values) {
    return this.#json(this.#fn.gp_view_ancestry(seed >>> 0, generation,
      ...this.#shapes(values.shape)));
  }
  // The rows of gapeaks-trace --matings of the generation viewed last, with
  // the header.
  viewMatingsCsv() { return this.#text(this.#fn.gp_view_matings_csv()); }
  // The x and the fitness of each value 0 to 255 as gapeaks-trace writes
  // them: [{ x, fitness }] of texts.
  valueTexts() { return this.#json(this.#fn.gp_view_value_texts()).values; }
  // How generation.html draws a population on the fitness curve, as the
  // window's "Finish" does: { points, curve, pointer, minTickSpacingX,
  // minTickSpacingY }.
  viewLook() { return this.#json(this.#fn.gp_view_look()); }
  // A generation number as typed, from `min` to the trace page's limit:
  // { value } or { problem } in the tools' words.
  readGeneration(text, min) {
    return this.#json(this.#fn.gp_read_generation(...this.#input(encoder.encode(text)), min));
  }

  // The census in workers: the seeds of a batch, of the variant `shape` and
  // of the one in `compare` (or none), sized by what their runs cost; the
  // runs of one, packed for tallyAdd, with `progress` called now and then
  // while they run; of that batch, each run's first generation at fitness 1
  // (-1 for none), and the runs worth watching (at most `limit` of each
  // kind), packed for watchAdd.
  batchSeeds(generations, shape, compare = null) {
    const [pointer, comparePointer = 0] = this.#shapes(shape, ...(compare ? [compare] : []));
    return this.#fn.gp_batch_seeds(generations, pointer, comparePointer);
  }
  // With `diversity`, every run goes to its last generation and the batch
  // sums its populations' diversity, as gapeaks-census --diversity.
  batch(first, count, generations, shape, progress = null, diversity = false) {
    this.#m.onBatchProgress = progress;
    try {
      return this.#int32s(this.#fn.gp_batch_run(first >>> 0, count >>> 0, generations,
        ...this.#shapes(shape), diversity ? 1 : 0));
    } finally {
      this.#m.onBatchProgress = null;
    }
  }
  batchOptima() { return this.#int32s(this.#fn.gp_batch_optima()); }
  batchWatch(limit) { return this.#int32s(this.#fn.gp_batch_watch(limit)); }

  // A census with a column per fixed target, as readQuery's values give
  // them (the doubles themselves, ascending), and the diversity's columns of
  // populations of `diversityRows` rows, none for 0.
  tallyStart(generations, targets = [], diversityRows = 0) {
    this.#input(Float64Array.from(targets));
    this.#fn.gp_tally_start(generations, targets.length, diversityRows);
  }
  tallyAdd(packed) { this.#fn.gp_tally_add(this.#input(packed)[0] / 4); }
  // The census table as gapeaks-census writes it to standard output.
  tallyCsv() { return this.#text(this.#fn.gp_tally_csv()); }
  // { runs, atOptimum, percentAtOptimum } of the last generation.
  tallySummary() { return this.#json(this.#fn.gp_tally_summary()); }

  // The seeds worth watching, from the batches' runs added in seed order:
  // { stuck: [{ peak, optimum, runs }], late: runs }, each run { seed, generation }.
  watchStart(limit) { this.#fn.gp_watch_start(limit); }
  watchAdd(packed) { this.#fn.gp_watch_add(this.#input(packed)[0] / 4); }
  watchList() { return this.#json(this.#fn.gp_watch_list()); }

  // A paired comparison of two settings over the same seeds, from each
  // seed's first generations at fitness 1 under both (Int32Array pairs);
  // its table as gapeaks-census --compare writes it.
  compareStart(generations) { this.#fn.gp_compare_start(generations); }
  compareAdd(pairs) { this.#fn.gp_compare_add(this.#input(pairs)[0] / 4); }
  compareCsv() { return this.#text(this.#fn.gp_compare_csv()); }

  // The pictures, each a source for drawPicture (picture.mjs): make(columns)
  // gives its description as JSON, thinned to `columns` pixel columns, which
  // ticks(panel, axis, length, labelPixels) and points(panel, piece, lower)
  // then read. Of the last trace; of the census so far, from `firstSeed`,
  // stopped before its last seed or not; of the comparison so far.
  tracePicture() {
    return this.#picture((columns) => this.#fn.gp_trace_picture(columns));
  }
  censusPicture(firstSeed, stopped, shape) {
    return this.#picture((columns) => this.#fn.gp_census_picture(firstSeed >>> 0,
      stopped ? 1 : 0, ...this.#shapes(shape), columns));
  }
  comparePicture(firstSeed, shape, compare) {
    return this.#picture((columns) => this.#fn.gp_compare_picture(firstSeed >>> 0,
      ...this.#shapes(shape, compare), columns));
  }
  #picture(make) {
    return {
      make: (columns) => this.#text(make(columns)),
      ticks: (panel, axis, length, labelPixels) =>
        this.#json(this.#fn.gp_picture_ticks(panel, axis, length, labelPixels)),
      points: (panel, piece, lower) =>
        this.#doubles(this.#fn.gp_picture_points(panel, piece, lower ? 1 : 0)),
    };
  }
}

// Whether the site's server answers at all, whatever it answers: a load
// that failed while it does not failed for want of a network.
async function serverAnswers() {
  try {
    await fetch(new URL('../engine/engine.js', import.meta.url), { method: 'HEAD', cache: 'no-store' });
    return true;
  } catch {
    return false;
  }
}

// Why the engine could not be loaded, in the page's words: a browser that
// has no memory left for another instance of it, or that can reach no
// server and holds no copy of the site, is told as such, and the engine's
// own abort text loses its note for its builders.
async function loadFailure(error) {
  const text = String(error?.message ?? error);
  if (!await serverAnswers()) {
    return new EngineError(t('The engine could not be loaded: the site\'s server cannot be ' +
      'reached, and this browser holds no copy of this build of the site. Open the page again ' +
      'once the network is back; after one visit the pages work offline.'));
  }
  if (/out of memory|cannot allocate wasm memory/i.test(text)) {
    const failure = new EngineError(t('The engine could not be loaded: the browser has no ' +
      'memory left for another copy of it. Close other pages of this site, or ask for fewer ' +
      'workers, and try again.'));
    failure.outOfMemory = true;
    return failure;
  }
  const plain = text.replace(/^Aborted\((.*)\)\.?\s*Build with .*$/s, '$1');
  return new EngineError(t('The engine could not be loaded: {reason}', { reason: plain }));
}

// The engine, once loaded and found to speak this wrapper's interface; else
// an EngineError that says why not.
export async function loadEngine() {
  let module;
  try {
    const { default: createEngine } = await import('../engine/engine.js');
    module = await createEngine();
  } catch (error) {
    throw await loadFailure(error);
  }
  const version = typeof module._gp_interface_version === 'function'
    ? module._gp_interface_version() : 'unknown';
  if (version !== InterfaceVersion) {
    throw new EngineError(t('The engine does not fit this page: its interface is version ' +
      '{version}, the page\'s is {expected}. Reload the page; if that does not help, build the ' +
      'site again.', { version, expected: InterfaceVersion }));
  }
  return new Engine(module);
}

// The decimal separator of the browser's language, as the window uses the
// user's regional settings.
export function decimalSeparator(language = navigator.language) {
  try {
    const part = new Intl.NumberFormat(language).formatToParts(1.5).find((p) => p.type === 'decimal');
    return part ? part.value : '.';
  } catch {
    return '.';
  }
}
