// Addresses of the pages that show one run: the run in the window, its trace
// and one of its generations, with the settings of its variant of the
// search, so that each shows that very run.

// The four settings as the pages' addresses name them, and as the engine's
// values do.
const Settings = [
  ['population-size', 'populationSize'],
  ['parents', 'parents'],
  ['elites', 'elites'],
  ['mutations', 'mutations'],
];

// The address parameters of the settings in `values` that differ from the
// window's search (`defaults`, the engine's settings.defaultShape).
export function variantPairs(values, defaults) {
  return Settings.filter(([, key]) => values[key] !== defaults[key])
    .map(([name, key]) => [name, String(values[key])]);
}

function address(page, pairs) {
  return `${page}?${new URLSearchParams(pairs).toString()}`;
}

// The window's page for the run of `seed`.
export function windowLink(seed, values, defaults) {
  return address('index.html', [['seed', String(seed)], ...variantPairs(values, defaults)]);
}

// The trace page for `generations` of that run.
export function traceLink(seed, generations, values, defaults) {
  return address('trace.html', [['seed', String(seed)], ['generations', String(generations)],
    ...variantPairs(values, defaults)]);
}

// The view of one generation of that run.
export function generationLink(seed, generation, values, defaults) {
  return address('generation.html', [['seed', String(seed)], ['generation', String(generation)],
    ...variantPairs(values, defaults)]);
}
