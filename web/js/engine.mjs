// The gapeaks engine in this page or worker: the project's C++ search, census
// engine and CSV text compiled to WebAssembly (src/wasm/Engine.cpp). Nothing
// of the search is done here; this only moves numbers and text across.
import createEngine from '../engine/engine.js';

const decoder = new TextDecoder();

export const MaxSeed = 4294967295;
export const MaxGenerations = 1000000;

export class Engine {
  constructor(module) {
    this.m = module;
  }

  // The text the last call left in the module, `size` bytes at `pointer`.
  text(pointer) {
    const size = this.m._gp_text_size();
    return decoder.decode(this.m.HEAPU8.subarray(pointer, pointer + size));
  }

  withString(value, use) {
    const size = this.m.lengthBytesUTF8(value) + 1;
    const pointer = this.m._malloc(size);
    try {
      this.m.stringToUTF8(value, pointer, size);
      return use(pointer);
    } finally {
      this.m._free(pointer);
    }
  }

  doubles(pointer, count) {
    return Float64Array.from(this.m.HEAPF64.subarray(pointer / 8, pointer / 8 + count));
  }

  // The window's run.
  runStart(seed) { this.m._gp_run_start(seed >>> 0); }
  runStep() { this.m._gp_run_step(); }
  runGeneration() { return this.m._gp_run_generation(); }
  runPopulation() { return this.doubles(this.m._gp_run_population(), 100); }
  curve() { return this.doubles(this.m._gp_curve(), 512); }
  runBestText(separator) {
    return this.withString(separator, (p) => this.text(this.m._gp_run_best_text(p)));
  }

  // gapeaks-trace --seed seed --generations generations
  trace(seed, generations) {
    return this.text(this.m._gp_trace(seed >>> 0, generations, 0));
  }

  // Runs seeds first .. first + count - 1; their results packed for tallyAdd.
  batch(first, count, generations) {
    const pointer = this.m._gp_batch_run(first >>> 0, count >>> 0, generations);
    const size = this.m._gp_batch_size();
    return Int32Array.from(this.m.HEAP32.subarray(pointer / 4, pointer / 4 + size));
  }

  tallyStart(generations) { this.m._gp_tally_start(generations); }
  tallyAdd(packed) {
    const pointer = this.m._malloc(Math.max(4, packed.byteLength));
    try {
      this.m.HEAP32.set(packed, pointer / 4);
      this.m._gp_tally_add(pointer, packed.length);
    } finally {
      this.m._free(pointer);
    }
  }
  // The census table as gapeaks-census writes it to standard output.
  tallyCsv() { return this.text(this.m._gp_tally_csv()); }

  // '' when good, else the problem, in the tools' words.
  censusCheck(seeds, generations) {
    return this.withString(seeds, (s) =>
      this.withString(generations, (g) => this.text(this.m._gp_census_check(s, g))));
  }
  checkDecimal(value, max) {
    return this.withString(value, (p) => this.text(this.m._gp_check_decimal(p, max)));
  }

  niceInterval(raw) { return this.m._gp_nice_interval(raw); }
}

export async function loadEngine() {
  return new Engine(await createEngine());
}

// Walks packed runs (as Engine.batch packs them): calls visit(index,
// optimumGeneration) for each and returns how many there were.
export function forEachPackedRun(packed, visit) {
  let index = 0;
  for (let at = 0; at + 1 < packed.length; at += 2 + 2 * packed[at + 1]) {
    visit(index++, packed[at]);
  }
  return index;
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

// The seed of a run started now: the UTC time of day in milliseconds, as the
// desktop window seeds its runs.
export function clockSeed(now = new Date()) {
  return ((now.getUTCHours() * 60 + now.getUTCMinutes()) * 60 + now.getUTCSeconds()) * 1000 +
    now.getUTCMilliseconds();
}
