// trace.html: the text of gapeaks-trace, byte for byte, for several runs.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { native, pagesForTheseTests, tracePath } from './harness.mjs';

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
