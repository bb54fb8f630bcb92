// trace.html: the text of gapeaks-trace, byte for byte, for several runs.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { native, pagesForTheseTests, toolRefusal, tracePath } from './harness.mjs';

const web = pagesForTheseTests((seen) => assert.ok(seen.length > 0, "the watch saw the pages load"));

const runs = [
  { seed: 0, generations: 0 },
  { seed: 135, generations: 100 },
  { seed: 12345, generations: 2000 },
  { seed: 86399999, generations: 100 },
  { seed: 4294967295, generations: 100000 },
];

for (const { seed, generations } of runs) {
  test(`seed ${seed}, ${generations} generations, as gapeaks-trace writes it`, async () => {
    const expected = await native(tracePath,
      ['--seed', String(seed), '--generations', String(generations)]);
    const page = await web.open(`trace.html?seed=${seed}&generations=${generations}`);
    await page.waitForSelector('body[data-state="done"]');
    assert.equal(await page.$eval('#csv', (pre) => pre.textContent), expected);
    // The download holds the same bytes; the window link names the seed.
    const downloaded = await page.$eval('#trace-download',
      async (link) => (await fetch(link.href)).text());
    assert.equal(downloaded, expected);
    assert.equal(await page.$eval('#trace-watch', (link) => link.getAttribute('href')),
      `index.html?seed=${seed}`);
    await page.close();
  });
}

test('the form runs what it is given, and refuses what the tool refuses', async () => {
  const page = await web.open('trace.html?seed=7&generations=3');
  await page.waitForSelector('body[data-state="done"]');
  await page.$eval('#trace-seed', (field) => { field.value = '42'; });
  await page.$eval('#trace-generations', (field) => { field.value = '10'; });
  await page.click('#trace-run');
  await page.waitForFunction(() => document.getElementById('csv').textContent.startsWith(
    'generation') && location.search.includes('seed=42'));
  assert.equal(await page.$eval('#csv', (pre) => pre.textContent),
    await native(tracePath, ['--seed', '42', '--generations', '10']));

  for (const [seed, generations] of [['-1', '5'], ['4294967296', '5'], ['0x10', '5'],
    ['1', '1000001'], ['1', '1e3']]) {
    await page.$eval('#trace-seed', (field, v) => { field.value = v; }, seed);
    await page.$eval('#trace-generations', (field, v) => { field.value = v; }, generations);
    await page.click('#trace-run');
    await page.waitForSelector('body[data-state="refused"]');
    assert.notEqual(await page.$eval('#trace-error', (e) => e.textContent), '');
    assert.equal(await page.$eval('#csv', (pre) => pre.textContent), '');
  }
  await page.close();
});

// Addresses that gapeaks-trace refuses as the arguments beside them; the page
// refuses them in its words. null: the page's own words, given.
const refusedAddresses = [
  ['seed=4294967296&generations=5', ['--seed=4294967296', '--generations=5']],
  ['seed=-1', ['--seed=-1']],
  ['seed=0x10', ['--seed=0x10']],
  ['seed=%D9%A3', ['--seed=\u0663']], // an Arabic-Indic digit
  ['seed=1&seed=2', ['--seed=1', '--seed=2']],
  ['seed=1&generations=5&generations=5', ['--seed=1', '--generations=5', '--generations=5']],
  ['generations=x&seed=1&seed=x', ['--generations=x', '--seed=1', '--seed=x']],
  ['seed=1&generations=1e3', null, "generations: '1e3' is not a decimal integer from 0 to 1000000"],
  ['seed=1&generations=%2B5', null, "generations: '+5' is not a decimal integer from 0 to 1000000"],
  ['seed=7&population=1', null, "unknown parameter 'population'"],
  // The page draws every run it shows, so it takes as many generations as
  // the tool draws, not the 2147483647 the tool writes.
  ['seed=1&generations=1000001', null,
    "generations: '1000001' is not a decimal integer from 0 to 1000000"],
];

for (const [query, args, own] of refusedAddresses) {
  test(`trace.html?${query} says why, runs nothing and keeps the address`, async () => {
    const expected = args ? await toolRefusal(tracePath, args) : own;
    const page = await web.open(`trace.html?${query}`);
    await page.waitForSelector('body[data-state="refused"]');
    assert.equal(await page.$eval('#trace-error', (e) => e.textContent), expected);
    assert.equal(await page.$eval('#csv', (pre) => pre.textContent), '');
    assert.equal(page.url(), `${web.origin}/trace.html?${query}`);
    await page.close();
  });
}

test('the fields show the limits that the engine sets', async () => {
  const page = await web.open('trace.html?seed=1&generations=1');
  await page.waitForSelector('body[data-state="done"]');
  assert.deepEqual(await page.$$eval('#trace-form label', (all) => all.map((l) => l.textContent)),
    ['seed (0 to 4294967295)', 'generations (0 to 1000000)']);
  await page.close();
});

// The picture's lines are thinned to its pixel columns, and must keep in
// each column the highest and the lowest value there, as the tools'
// pictures do: a mean that dips for one generation in thousands shows.
test('the picture keeps the peaks and dips of every pixel column', async () => {
  const seed = 12345;
  const generations = 100000;
  const rows = (await native(tracePath, ['--seed', String(seed), '--generations',
    String(generations)])).trim().split('\n').slice(1).map((row) => row.split(',').map(Number));
  const page = await web.open(`trace.html?seed=${seed}&generations=${generations}`);
  await page.waitForSelector('body[data-state="done"]');
  const columns = 600;
  const series = await page.evaluate(async (s, g, c) => {
    const { loadEngine } = await import('./js/engine.mjs');
    const engine = await loadEngine();
    engine.trace(s, g, engine.readQuery('trace', []).values);
    return engine.tracePicture(c).map((one) => ({ ...one, upper: [...one.upper] }));
  }, seed, generations, columns);
  assert.deepEqual(series.map(({ name, color, kind }) => [name, color, kind]),
    [['best fitness', '#d62728', 'line'], ['mean fitness', '#1f77b4', 'line']]);
  for (const [index, column] of [[2, 'best'], [3, 'mean']]) {
    const points = series[index - 2].upper;
    assert.ok(points.length < 2 * 4 * columns, `${column}: ${points.length / 2} points`);
    for (let i = 0; i < points.length; i += 2) {
      assert.equal(points[i + 1], rows[points[i]][index], `${column} at ${points[i]}`);
    }
    // In each pixel column the line, as drawn through the points, reaches
    // the highest and the lowest value of the column, and goes no further.
    const drawn = [];
    for (let i = 0, k = 0; i < rows.length; ++i) {
      while (points[k + 2] < i) {
        k += 2;
      }
      const [x0, y0, x1, y1] = points.slice(k, k + 4);
      drawn.push(i === x0 ? y0 : y0 + (y1 - y0) * (i - x0) / (x1 - x0));
    }
    const pixelOf = (g) => Math.min(columns - 1, Math.floor(g * columns / generations));
    const extremes = new Map();
    for (const row of rows) {
      const [lo, hi, drawnLo, drawnHi] = extremes.get(pixelOf(row[0])) ??
        [Infinity, -Infinity, Infinity, -Infinity];
      extremes.set(pixelOf(row[0]), [Math.min(lo, row[index]), Math.max(hi, row[index]),
        Math.min(drawnLo, drawn[row[0]]), Math.max(drawnHi, drawn[row[0]])]);
    }
    for (const [pixel, [lo, hi, drawnLo, drawnHi]] of extremes) {
      assert.deepEqual([drawnLo, drawnHi], [lo, hi], `${column}, pixel column ${pixel}`);
    }
  }
  await page.close();
});
