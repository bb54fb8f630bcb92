// generation.html's "Where the best came from": the family of a generation's
// best, checked against the engine's own views of each step (whose matings
// the generation tests hold to gapeaks-trace --matings): each generation's
// ancestors are the parents of the next one's, each once, back 12
// generations or to generation 0, each linked to its generation's view; and
// the list on a phone.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { layoutProblems, pagesForTheseTests } from './harness.mjs';

const web = pagesForTheseTests((seen) => assert.ok(seen.length > 0, 'the watch saw the pages load'));

// What the page lists: per generation its heading's number, the link to its
// view (null for none) and its ancestors as [position, row, value, made].
const listed = (page) => page.evaluate(() => [...document.querySelectorAll('#ancestry > li')]
  .map((li) => ({
    heading: li.querySelector('h3').textContent,
    view: li.querySelector('p a')?.getAttribute('href') ?? null,
    note: li.querySelector('p')?.textContent ?? null,
    rows: [...li.querySelectorAll('li.ancestor')].map((item) => {
      const [, position, row, value] = /^rank (\d+), row (\d+): value (\d+),/
        .exec(item.textContent).map(Number);
      const made = /(Made by mating \d+, its (first|second) child|An elite, carried over from rank \d+|Drawn at random)/
        .exec(item.textContent)[0];
      return { id: item.id, position, row, value, made };
    }),
  })));

// The same family found from the engine's views of the steps, one at a time:
// the best of `generation`, and each row's parents by the mating that filled
// its row, or its own rank position for an elite.
const expectedFamily = (page, generation, elites) => page.evaluate(async (g0, e) => {
  const { loadEngine } = await import('./js/engine.mjs');
  const engine = await loadEngine();
  const params = new URLSearchParams(location.search);
  const { values } = engine.readQuery('generation', [...params]);
  const seed = Number(params.get('seed'));
  const family = [];
  let positions = [1];
  for (let g = g0; g >= Math.max(0, g0 - 12); g -= 1) {
    if (g === 0) {
      const first = engine.viewGeneration(seed, 1, values).before;
      family.push({ g, rows: positions.map((p) => ({ position: p, row: first[p - 1].row,
        value: first[p - 1].value, made: 'Drawn at random' })) });
      break;
    }
    const view = engine.viewGeneration(seed, g, values);
    const parents = new Set();
    const rows = positions.map((p) => {
      const { row, value } = view.after[p - 1];
      if (row <= e) {
        parents.add(row);
        return { position: p, row, value, made: `An elite, carried over from rank ${row}` };
      }
      const index = view.matings.findIndex((m) => m.row === row ||
        (m.second !== null && m.row + 1 === row));
      const mating = view.matings[index];
      parents.add(mating.a);
      parents.add(mating.b);
      return { position: p, row, value, made: `Made by mating ${index + 1}, its ` +
        `${mating.row === row ? 'first' : 'second'} child` };
    });
    family.push({ g, rows });
    positions = [...parents].sort((p, q) => p - q);
  }
  return family;
}, generation, elites);

// Seeds of the window's search (135 at fitness 1 at generation 8; 64 stuck
// on copies of one value, whose rows share parents; 99805 at 0.5 from 96),
// and variants: no elite and three chances, uniform crossover with a rate,
// every row an elite.
const runs = [
  [135, 8, 1, ''],
  [64, 30, 1, ''],
  [99805, 100, 1, ''],
  [7, 20, 0, '&population-size=9&parents=4&elites=0&mutations=3'],
  [11, 15, 1, '&crossover=uniform&mutation-rate=0.05'],
  [3, 5, 4, '&population-size=4&parents=2&elites=4'],
];

for (const [seed, generation, elites, variant] of runs) {
  test(`the best of generation ${generation} of seed ${seed}${variant} came from the ` +
    "engine's matings, each ancestor once", async () => {
    const page = await web.open(`generation.html?seed=${seed}&generation=${generation}${variant}`);
    await page.waitForSelector('body[data-state="done"]');
    const shown = await listed(page);
    const expected = await expectedFamily(page, generation, elites);
    assert.equal(shown.length, Math.min(generation, 12) + 1);
    assert.deepEqual(shown.map((level) => level.rows.map(({ position, row, value, made }) =>
      ({ position, row, value, made }))), expected.map((level) => level.rows));
    shown.forEach((level, back) => {
      const g = generation - back;
      assert.match(level.heading, new RegExp(`^Generation ${g}: `));
      // A row is listed once in its generation, its place its own.
      assert.deepEqual(level.rows.map((r) => r.id), level.rows.map((r) => `ancestor-${g}-${r.position}`));
      if (back === 0) {
        assert.equal(level.view, null);
      } else if (g === 0) {
        assert.equal(level.view, null);
        assert.match(level.note, /drawn at random/);
      } else {
        const address = new URL(level.view, page.url());
        assert.equal(address.searchParams.get('generation'), String(g));
        assert.equal(address.searchParams.get('seed'), String(seed));
        assert.equal(address.search.replace(/&?generation=\d+/, ''),
          new URL(page.url()).search.replace(/&?generation=\d+/, ''));
      }
    });
    // The oldest generation shown is generation 0 or 12 back.
    assert.equal(expected.at(-1).g, Math.max(0, generation - 12));
    await page.close();
  });
}

test('shared ancestors are listed once, their parents linked within the list', async () => {
  const page = await web.open('generation.html?seed=64&generation=30');
  await page.waitForSelector('body[data-state="done"]');
  const links = await page.evaluate(() => [...document.querySelectorAll('#ancestry li.ancestor a')]
    .map((a) => a.getAttribute('href')));
  const targets = links.filter((href) => href.startsWith('#'));
  assert.ok(targets.length > 0);
  const ids = await page.evaluate(() => [...document.querySelectorAll('#ancestry li.ancestor')]
    .map((li) => li.id));
  assert.equal(new Set(ids).size, ids.length);
  for (const target of targets) {
    assert.ok(ids.includes(target.slice(1)), target);
  }
  // Copies of one value share parents: fewer ancestors than parents drawn.
  assert.ok(new Set(targets).size < targets.length, 'some ancestor has two descendants');
  await page.close();
});

test('the family of the best fits a phone, its text at least 14 px', async () => {
  const page = await web.browser.newPage();
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
  await page.goto(`${web.origin}/generation.html?seed=5&generation=40&population-size=256&` +
    'mutations=8&crossover=two-point');
  await page.waitForSelector('body[data-state="done"]');
  assert.deepEqual(await layoutProblems(page), { overflow: 0, small: [], beyond: [] });
  const headings = await page.$$eval('#ancestry h3', (list) => list.length);
  assert.equal(headings, 13);
  await page.close();
});
