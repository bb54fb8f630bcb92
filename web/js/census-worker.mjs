// One web worker of the census: runs the batches it is given with its own
// instance of the engine and hands them back packed, with each run's first
// generation at fitness 1 and the runs worth watching; with settings to
// compare with, runs the same seeds under those too, for their first
// generations at fitness 1. Says once that it is ready, or why it cannot be.
import { loadEngine } from './engine.mjs';

try {
  const engine = await loadEngine();
  self.onmessage = (event) => {
    const { index, first, count, generations, shape, compare, watchLimit } = event.data;
    const packed = engine.batch(first, count, generations, shape);
    const optima = engine.batchOptima();
    const watch = engine.batchWatch(watchLimit);
    let compareOptima = new Int32Array();
    if (compare) {
      engine.batch(first, count, generations, compare);
      compareOptima = engine.batchOptima();
    }
    self.postMessage({ index, count, packed, optima, watch, compareOptima },
      [packed.buffer, optima.buffer, watch.buffer, compareOptima.buffer]);
  };
  self.postMessage({ ready: true });
} catch (error) {
  self.postMessage({ failed: error?.message ?? String(error) });
}
