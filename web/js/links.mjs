// Addresses of the pages that show one run: the run in the window, its trace
// and one of its generations, with the settings of its variant of the
// search, so that each shows that very run, in the language chosen.
import { languagePairs } from './i18n.mjs';

// The address parameters of the settings that differ from the window's
// search, as readQuery's values name them (`variant`).
export function variantPairs(values) {
  return values.variant.map(({ name, value }) => [name, value]);
}

// The address of a page of the site, with the language the address chose.
function address(page, pairs) {
  return `${page}?${new URLSearchParams([...pairs, ...languagePairs()]).toString()}`;
}

// The window's page for the run of `seed`.
export function windowLink(seed, values) {
  return address('index.html', [['seed', String(seed)], ...variantPairs(values)]);
}

// The trace page for `generations` of that run.
export function traceLink(seed, generations, values) {
  return address('trace.html', [['seed', String(seed)], ['generations', String(generations)],
    ...variantPairs(values)]);
}

// The view of one generation of that run.
export function generationLink(seed, generation, values) {
  return address('generation.html', [['seed', String(seed)], ['generation', String(generation)],
    ...variantPairs(values)]);
}
