// One web worker of the census: runs the batches it is given with its own
// instance of the engine and hands them back packed.
import { loadEngine } from './engine.mjs';

const engine = await loadEngine();
self.onmessage = (event) => {
  const { index, first, count, generations } = event.data;
  const packed = engine.batch(first, count, generations);
  self.postMessage({ index, count, packed }, [packed.buffer]);
};
self.postMessage({ ready: true });
