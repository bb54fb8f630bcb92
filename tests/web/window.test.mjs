// index.html: the desktop window's labels and button through a run, each
// generation checked against gapeaks-trace for the same seed; the controls
// below the window, a variant, what a screen reader is told, and the layout
// on a phone and a wide screen.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { accessible, layoutProblems, native, pagesForTheseTests, toolRefusal, tracePath,
  viewports } from './harness.mjs';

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

test('the bar\'s Start and the window\'s START are one control, and the legend explains the ' +
  'window', async () => {
  const page = await web.open('index.html?seed=12345');
  await page.waitForSelector('body[data-ready]');
  const labels = () => page.evaluate(() => ['Button1', 'start', 'step'].map((id) => {
    const control = document.getElementById(id);
    return [control.textContent, control.disabled];
  }));
  assert.deepEqual(await labels(), [['START', false], ['Start', false], ['Step', false]]);
  await page.click('#start');
  assert.deepEqual(await labels(), [['Pause', false], ['Pause', false], ['Step', true]]);
  await waitForCount(page, 1);
  // Paused from the window, started again from the bar: one run.
  await page.click('#Button1');
  assert.deepEqual(await labels(), [['START', false], ['Start', false], ['Step', false]]);
  const held = Number(await text(page, 'Label2'));
  await page.click('#start');
  await waitForCount(page, held + 1);
  await page.click('#start');
  assert.deepEqual(await labels(), [['START', false], ['Start', false], ['Step', false]]);

  // Each of the window's captions and each control is explained, in a
  // sentence of plain text of its own.
  const sentences = await page.$$eval('#window-legend li', (items) => items.map((item) =>
    (item.children.length === 0 ? item.textContent : `markup in: ${item.innerHTML}`)));
  for (const name of ['red points', 'green curve', '“Begin”', '“Finish”', '“Эпоха”', '“maximum”',
    'START', 'Pause', 'Step', 'Speed', 'Go to generation']) {
    assert.ok(sentences.some((sentence) => sentence.includes(name)), name);
  }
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
  ['population-size=10', null,
    'parents: the default 25 is more than the population size 10; give parents from 1 to 10'],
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

// Each generation's best fitness and population (values in row order), and
// its distinct values and copies of the best, as gapeaks-trace --population
// --diversity writes them.
async function populations(seed, generations, shape = []) {
  const csv = await native(tracePath, ['--seed', String(seed), '--generations',
    String(generations), '--population', '--diversity', ...shape]);
  return csv.trim().split('\n').slice(1).map((row) => {
    const [, bestX, best, , distinct, , copies, population] = row.split(',');
    return { best: Number(best), bestValue: String(Number(bestX) * 256), distinct: Number(distinct),
      copies: Number(copies), population };
  });
}

// What the page shows of the run: the window's count and best, and the
// population's values beside it.
const runState = (page) => page.evaluate(() => ({
  generation: Number(document.getElementById('Label2').textContent),
  best: document.getElementById('Label3').textContent,
  population: document.getElementById('population-values').textContent,
  marked: [...document.querySelectorAll('#population-values mark')].map((m) => m.textContent),
  status: document.getElementById('run-status').textContent,
}));

async function assertShowsGeneration(page, trace, generation) {
  const state = await runState(page);
  const { distinct, copies, bestValue } = trace[generation];
  assert.equal(state.generation, generation);
  assert.equal(state.population, trace[generation].population);
  // The copies of the best are marked, and the status line counts them.
  assert.deepEqual(state.marked, Array(copies).fill(bestValue));
  assert.ok(state.status.endsWith(`; ${distinct} distinct ${distinct === 1 ? 'value' : 'values'}, ` +
    `${copies} ${copies === 1 ? 'copy' : 'copies'} of the best`), state.status);
  if (generation === 0) {
    assert.equal(state.best, '');
  } else {
    assertShows(state.best, trace[generation].best, '.');
  }
}

async function goTo(page, text) {
  await page.click('#goto', { clickCount: 3 });
  await page.keyboard.type(text);
  await page.click('#goto-button');
}

test('Step, go to generation and the speed show what gapeaks-trace --population shows',
  async () => {
    const trace = await populations(12345, 500);
    const page = await web.open('index.html?seed=12345');
    await page.waitForSelector('body[data-ready]');
    await assertShowsGeneration(page, trace, 0);
    await page.click('#step');
    await page.click('#step');
    await assertShowsGeneration(page, trace, 2);
    await goTo(page, '500');
    await assertShowsGeneration(page, trace, 500);
    await goTo(page, '7');
    await assertShowsGeneration(page, trace, 7);
    await goTo(page, '0');
    await assertShowsGeneration(page, trace, 0);
    assert.equal(await page.$eval('#goto-error', (e) => e.hidden), true);

    // A number the pages would refuse in their address is refused here too.
    await goTo(page, '1000001');
    assert.equal(await page.$eval('#goto-error', (e) => (e.hidden ? null : e.textContent)),
      "generation: '1000001' is not a decimal integer from 0 to 1000000");
    assert.equal((await runState(page)).generation, 0);

    // A hundred generations a second: twenty come within a fraction of the
    // seconds they take at the window's pace. Step waits while it runs.
    await page.select('#speed', '100');
    await page.click('#Button1');
    assert.equal(await page.$eval('#step', (b) => b.disabled), true);
    await page.waitForFunction(() => Number(document.getElementById('Label2').textContent) >= 20,
      { timeout: 5000 });
    await page.click('#Button1');
    assert.equal(await page.$eval('#step', (b) => b.disabled), false);
    const held = (await runState(page)).generation;
    assert.ok(held >= 20 && held < 500, String(held));
    await assertShowsGeneration(page, trace, held);
    await page.close();
  });

test('a variant runs as gapeaks-trace runs it, and the tooltip and links name it', async () => {
  const shape = ['--population-size', '20', '--parents', '5', '--elites', '2', '--mutations', '4'];
  const trace = await populations(5, 30, shape);
  const page = await web.open('index.html?seed=5&population-size=20&parents=5&elites=2&mutations=4');
  await page.waitForSelector('body[data-ready]');
  await assertShowsGeneration(page, trace, 0);
  await goTo(page, '30');
  await assertShowsGeneration(page, trace, 30);
  const variant = 'population-size=20&parents=5&elites=2&mutations=4';
  assert.deepEqual(await page.evaluate(() => [
    document.getElementById('Chart1').title, document.getElementById('Chart2').title,
    document.getElementById('trace-link').getAttribute('href'),
    document.getElementById('generation-link').getAttribute('href'),
  ]), [
    'seed 5, population-size 20, parents 5, elites 2, mutations 4',
    'seed 5, population-size 20, parents 5, elites 2, mutations 4',
    `trace.html?seed=5&${variant}`, `generation.html?seed=5&generation=30&${variant}`,
  ]);
  await page.close();
});

test('a screen reader hears the labels with their values and the charts in words', async () => {
  const page = await web.open('index.html?seed=12345');
  await page.waitForSelector('body[data-ready]');
  assert.deepEqual(await accessible(page, '#Label2'), { role: 'status', name: 'Эпоха' });
  assert.deepEqual(await accessible(page, '#Label3'), { role: 'status', name: 'maximum' });
  const begin = await accessible(page, '#Chart1');
  assert.equal(begin.role, 'image');
  assert.match(begin.name, /^Begin: the first population, 50 chromosomes .* best fitness 0\.\d+\.$/);
  assert.deepEqual(await accessible(page, '#Chart2'), { role: 'image',
    name: 'Finish: empty until the run has made its first generation.' });
  await page.click('#step');
  const best = await page.$eval('#Label3', (e) => e.textContent);
  assert.equal((await accessible(page, '#Chart2')).name, 'Finish: generation 1, 50 chromosomes ' +
    `as red dots on the fitness curve, in green, for x from 0 to 1; best fitness ${best}.`);
  await page.close();
});

test('while the run plays, the generation and the best are announced politely, at most once ' +
  'a second', async () => {
  const page = await web.open('index.html?seed=12345');
  await page.waitForSelector('body[data-ready]');
  assert.deepEqual(await page.$eval('#run-announcer', (e) => [e.getAttribute('role'),
    e.getAttribute('aria-live')]), ['status', 'polite']);
  await page.evaluate(() => {
    window.heard = [];
    new MutationObserver(() => window.heard.push([performance.now(),
      document.getElementById('run-announcer').textContent]))
      .observe(document.getElementById('run-announcer'), { childList: true, characterData: true,
        subtree: true });
  });
  await page.select('#speed', '100');
  await page.click('#Button1');
  await page.waitForFunction(() => window.heard.length >= 3, { timeout: 10000 });
  await page.click('#Button1');
  const heard = await page.evaluate(() => window.heard.slice(0, 3));
  const generations = heard.map(([, text]) => {
    assert.match(text, /^Generation \d+, best fitness [01](\.\d+)?$/);
    return Number(text.split(' ')[1].slice(0, -1));
  });
  for (let i = 1; i < heard.length; ++i) {
    // Timers fire no sooner than asked; a millisecond covers the clocks'
    // rounding.
    assert.ok(heard[i][0] - heard[i - 1][0] >= 999, `${heard[i][0] - heard[i - 1][0]} ms`);
    // Many generations pass between two announcements: each is not told.
    assert.ok(generations[i] - generations[i - 1] > 10, generations.join());
  }
  await page.close();
});

for (const [name, viewport] of viewports) {
  test(`index.html fits ${name}, the window scaled to fit and the rest at least 14 px`,
    async () => {
      const page = await web.browser.newPage();
      await page.setViewport(viewport);
      await page.goto(`${web.origin}/index.html?seed=12345`);
      await page.waitForSelector('body[data-ready]');
      // The window keeps its own look, scaled as a whole; its state is told
      // beside it at a readable size.
      assert.deepEqual(await layoutProblems(page, { exempt: '.frame' }), { overflow: 0,
        small: [], beyond: [] });
      const frame = await page.$eval('.frame', (e) => {
        const box = e.getBoundingClientRect();
        return { left: box.left, right: box.right, width: e.offsetWidth };
      });
      assert.equal(frame.width, 696);
      assert.ok(frame.left >= 0 && frame.right <= viewport.width, JSON.stringify(frame));
      if (viewport.width > 712) {
        assert.equal(frame.right - frame.left, 696);
      }
      assert.match(await page.$eval('#run-status', (e) => e.textContent),
        /^Generation 0, best fitness 0\.\d+; \d+ distinct values, \d+ cop(y|ies) of the best$/);
      await page.close();
    });
}
