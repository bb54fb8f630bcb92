// One web worker of the census: runs the batches it is given with its own
// instance of the engine and hands them back packed, with the first seeds
// that never reach fitness 1. Says once that it is ready, or why it cannot be.
import { loadEngine } from './engine.mjs';

try {
  const engine = await loadEngine();
  self.onmessage = (event) => {
    const { index, first, count, generations, shape, neverLimit } = event.data;
    const packed = engine.batch(first, count, generations, shape);
    const never = engine.batchNever(neverLimit);
    self.postMessage({ index, count, packed, never }, [packed.buffer, never.buffer]);
  };
  self.postMessage({ ready: true });
} catch (error) {
  self.postMessage({ failed: error?.message ?? String(error) });
}
