// What every page does first: load its engine, or say plainly on the page
// why it cannot, and read its address as the tools read their command lines.
import { EngineError, loadEngine, translateEngineTexts } from './engine.mjs';
import { problemText, t } from './i18n.mjs';

translateEngineTexts(t);

// Shows why the page cannot go on, in its error element, and marks the page
// failed (data-state), so that nothing looks as if it were still starting.
export function showFailure(element, error) {
  element.textContent = error instanceof EngineError ? error.message
    : t('The page failed: {reason}', { reason: error?.message ?? error });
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

// Says what is wrong where the user is looking: in `element`, which stands
// at the top of the page's form, scrolled into view and focused (so that a
// phone shows it, however far down the form its button is, and a screen
// reader reads it). An empty text clears it.
export function sayProblem(element, text) {
  element.textContent = text;
  if (text) {
    element.focus({ preventScroll: true });
    element.scrollIntoView({ block: 'nearest' });
  }
}

// The parameters of the address as [name, value] pairs, in their order,
// repeats included, for the engine to read.
export function addressPairs(search = location.search) {
  return [...new URLSearchParams(search)];
}

// Reads the address of a page that runs one seed (the window, a
// generation): when the tools would refuse it, says why in `error`, marks
// the page refused and gives null; else its values, the seed (the clock's
// when none is given, which the address then names, so that the run can be
// shared and repeated) and the variant's settings as the address gave them,
// for the page's links.
export function readSeededAddress(engine, page, error) {
  const read = engine.readQuery(page, addressPairs());
  if (read.problem) {
    error.textContent = problemText(read);
    error.hidden = false;
    document.body.dataset.state = 'refused';
    return null;
  }
  const { values } = read;
  let seed = values.seed;
  if (seed === null) {
    seed = engine.clockSeed();
    const address = new URL(location.href);
    address.searchParams.set('seed', String(seed));
    history.replaceState(null, '', address);
  }
  const names = engine.settings.shapeSettings.map(({ name }) => name);
  const variant = addressPairs().filter(([name]) => names.includes(name));
  return { values, seed, variant };
}

// A time as the census tells it: "42 s", "3 min 7 s"; nothing when unknown.
export function duration(seconds) {
  if (!Number.isFinite(seconds)) {
    return '';
  }
  const s = Math.round(seconds);
  return s >= 60 ? t('{minutes} min {seconds} s', { minutes: Math.floor(s / 60), seconds: s % 60 })
    : t('{seconds} s', { seconds: s });
}
