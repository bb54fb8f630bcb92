// What every page does first: load its engine, or say plainly on the page
// why it cannot, and read its address as the tools read their command lines.
import { EngineError, loadEngine } from './engine.mjs';

// Shows why the page cannot go on, in its error element, and marks the page
// failed (data-state), so that nothing looks as if it were still starting.
export function showFailure(element, error) {
  element.textContent = error instanceof EngineError ? error.message
    : `The page failed: ${error?.message ?? error}`;
  element.hidden = false;
  document.body.dataset.state = 'failed';
}

// Loads the engine and runs main(engine); any failure on the way is shown in
// `errorElement` (and logged, with its stack, on the console).
export async function startPage(errorElement, main) {
  try {
    await main(await loadEngine());
  } catch (error) {
    showFailure(errorElement, error);
    console.error(error);
  }
}

// The parameters of the address as [name, value] pairs, in their order,
// repeats included, for the engine to read.
export function addressPairs(search = location.search) {
  return [...new URLSearchParams(search)];
}

// A time as the census tells it: "42 s", "3 min 7 s"; nothing when unknown.
export function duration(seconds) {
  if (!Number.isFinite(seconds)) {
    return '';
  }
  const s = Math.round(seconds);
  return s >= 60 ? `${Math.floor(s / 60)} min ${s % 60} s` : `${s} s`;
}
