// index.html: the desktop window's labels and button through a run, each
// generation checked against gapeaks-trace for the same seed.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { native, pagesForTheseTests, toolRefusal, tracePath } from './harness.mjs';

const web = pagesForTheseTests((seen) => assert.ok(seen.length > 0, "the watch saw the pages load"));

const text = (page, id) => page.$eval(`#${id}`, (element) => element.textContent);
const waitForCount = (page, count) => page.waitForFunction(
  (n) => document.getElementById('Label2').textContent === n, { timeout: 5000 }, String(count));

// The best fitness of each generation, as the trace tool writes it.
async function bestFitness(seed, generations) {
  const csv = await native(tracePath, ['--seed', String(seed), '--generations', String(generations)]);
  return csv.trim().split('\n').slice(1).map((row) => Number(row.split(',')[2]));
}

// The label shows the value rounded to 15 significant digits, with the
// separator, without trailing zeros or an exponent for these values.
function assertShows(label, value, separator) {
  assert.match(label, separator === ',' ? /^[01](,\d{1,15})?$/ : /^[01](\.\d{1,15})?$/);
  assert.equal(Number(label.replace(separator, '.')), Number(value.toPrecision(15)));
}

test('a fixed seed runs generation by generation as gapeaks-trace does, paused and resumed',
  async () => {
    const seed = 12345;
    const best = await bestFitness(seed, 5);
    const page = await web.open(`index.html?seed=${seed}`);
    await page.waitForSelector('body[data-ready]');

    // Ready: the layout's texts, the count at 0, nothing on the best.
    assert.equal(await text(page, 'Button1'), 'START');
    assert.equal(await text(page, 'Label1'), 'Эпоха');
    assert.equal(await text(page, 'Label2'), '0');
    assert.equal(await text(page, 'Label3'), '');
    assert.equal(await text(page, 'Label4'), 'maximum');
    for (const chart of ['Chart1', 'Chart2']) {
      assert.equal(await page.$eval(`#${chart}`, (c) => c.title), `seed ${seed}`);
    }
    const boxes = await page.evaluate(() => Object.fromEntries(
      ['Chart1', 'Chart2', 'Button1', 'Label1'].map((id) => {
        const box = document.getElementById(id).getBoundingClientRect();
        const client = document.getElementById('Form1').getBoundingClientRect();
        return [id, [box.left - client.left, box.top - client.top, box.width, box.height]];
      })));
    assert.deepEqual(boxes.Chart1, [8, 24, 569, 177]);
    assert.deepEqual(boxes.Chart2, [16, 248, 561, 161]);
    assert.deepEqual(boxes.Button1, [592, 24, 75, 25]);
    assert.deepEqual(boxes.Label1.slice(0, 2), [600, 168]);

    await page.click('#Button1');
    assert.equal(await text(page, 'Button1'), 'Pause');
    for (let g = 1; g <= 3; ++g) {
      await waitForCount(page, g);
      assertShows(await text(page, 'Label3'), best[g], '.');
    }

    // Pause holds the count; START carries on from the same population.
    await page.click('#Button1');
    assert.equal(await text(page, 'Button1'), 'START');
    const held = await text(page, 'Label2');
    await new Promise((resolve) => setTimeout(resolve, 1600));
    assert.equal(await text(page, 'Label2'), held);
    await page.click('#Button1');
    await waitForCount(page, Number(held) + 1);
    assertShows(await text(page, 'Label3'), best[Number(held) + 1], '.');
    await page.close();
  });

test('the best fitness takes the decimal separator of the browser\'s language', async () => {
  const seed = 12345;
  const best = await bestFitness(seed, 1);
  const page = await web.open(`index.html?seed=${seed}`, { language: 'de-DE' });
  await page.waitForSelector('body[data-ready]');
  await page.click('#Button1');
  await waitForCount(page, 1);
  const label = await text(page, 'Label3');
  assert.ok(best[1] < 1, 'a seed whose first best is not 1');
  assert.ok(label.includes(','), label);
  assertShows(label, best[1], ',');
  await page.close();
});

test('without a seed the clock\'s time of day seeds the run, and the address names it',
  async () => {
    const page = await web.open('index.html');
    await page.waitForSelector('body[data-ready]');
    const seed = new URL(page.url()).searchParams.get('seed');
    assert.match(seed, /^\d+$/);
    assert.ok(Number(seed) < 86400000);
    assert.equal(await page.$eval('#Chart1', (c) => c.title), `seed ${seed}`);
    await page.close();
  });

test('the request watch sees a request to another host', async () => {
  const page = await web.open('index.html?seed=1');
  await page.setRequestInterception(true);
  // Stopped before it is sent: the test itself sends nothing out.
  page.on('request', (request) => (request.url().startsWith(web.origin)
    ? request.continue() : request.abort()));
  await page.evaluate(() => fetch('http://192.0.2.1/probe').catch(() => null));
  const stray = web.strayRequests();
  assert.deepEqual([...new Set(stray)], ['http://192.0.2.1/probe']);
  web.requests.splice(0, web.requests.length,
    ...web.requests.filter((url) => !stray.includes(url)));
  await page.close();
});

// Addresses the tools would refuse: the query as typed, and the arguments of
// gapeaks-trace that say the same (null: the page's own words, given).
const refusedAddresses = [
  ['seed=4294967296', ['--seed=4294967296']],
  ['seed=-1', ['--seed=-1']],
  ['seed=0x10', ['--seed=0x10']],
  ['seed=%D9%A1%D9%A2', ['--seed=\u0661\u0662']], // Arabic-Indic digits
  ['seed=', ['--seed=']],
  ['seed=1&seed=2', ['--seed=1', '--seed=2']],
  ['seed=abc&seed=abc', ['--seed=abc', '--seed=abc']],
  ['seed=1%00', null, "seed: '1\\x00' is not a decimal integer from 0 to 4294967295"],
  ['seed=1&Seed=2', null, "unknown parameter 'Seed'"],
];

for (const [query, args, own] of refusedAddresses) {
  test(`index.html?${query} says why, runs nothing and keeps the address`, async () => {
    const expected = args ? await toolRefusal(tracePath, [...args, '--generations=0']) : own;
    const page = await web.open(`index.html?${query}`);
    await page.waitForSelector('body[data-state="refused"]');
    const shown = await page.$eval('#window-error', (e) => ({ text: e.textContent,
      visible: e.checkVisibility() }));
    assert.deepEqual(shown, { text: expected, visible: true });
    assert.equal(page.url(), `${web.origin}/index.html?${query}`);
    assert.equal(await page.$eval('#Button1', (b) => b.disabled), true);
    assert.equal(await text(page, 'Label2'), '');
    assert.equal(await page.$eval('#Chart1', (c) => c.title), '');
    await page.close();
  });
}
