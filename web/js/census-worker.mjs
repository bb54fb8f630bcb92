// One web worker of the census: runs the batches it is given with its own
// instance of the engine and hands them back packed, with each run's first
// generation at fitness 1 and the runs worth watching; with settings to
// compare with, runs the same seeds under those too, for their first
// generations at fitness 1. Says once that it is ready, or why it cannot be.
// While a batch runs it says now and then that it is at work, from within
// the engine, so that the page tells a long batch from a worker that has
// stopped answering.
import { loadEngine } from './engine.mjs';

// At most one word of being at work this often.
const AliveMilliseconds = 250;

try {
  const engine = await loadEngine();
  let told = 0;
  const alive = (index) => {
    const now = performance.now();
    if (now - told >= AliveMilliseconds) {
      told = now;
      self.postMessage({ alive: index });
    }
  };
  self.onmessage = (event) => {
    const { index, first, count, generations, shape, compare, watchLimit, diversity } =
      event.data;
    told = performance.now();
    self.postMessage({ alive: index });
    const progress = () => alive(index);
    const packed = engine.batch(first, count, generations, shape, progress, diversity);
    const optima = engine.batchOptima();
    const watch = engine.batchWatch(watchLimit);
    let compareOptima = new Int32Array();
    if (compare) {
      engine.batch(first, count, generations, compare, progress);
      compareOptima = engine.batchOptima();
    }
    self.postMessage({ index, count, packed, optima, watch, compareOptima },
      [packed.buffer, optima.buffer, watch.buffer, compareOptima.buffer]);
  };
  self.postMessage({ ready: true });
} catch (error) {
  self.postMessage({ failed: error?.message ?? String(error), outOfMemory: !!error?.outOfMemory });
}
