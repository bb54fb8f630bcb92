// census.html: the table of gapeaks-census, byte for byte, computed in web
// workers, for variants too; the paired comparison of --compare; the
// tool's picture; the seeds worth watching; a stop keeping a whole prefix;
// bad input running nothing; the page on a phone and for a screen reader.
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import {
  accessibleName, assertSamePicture, censusPath, layoutProblems, native, pagesForTheseTests,
  toolRefusal, tracePath,
} from './harness.mjs';

const web = pagesForTheseTests((seen) =>
  assert.ok(seen.some((url) => url.endsWith('census-worker.mjs')), 'workers were watched'));

const censusText = (page) => page.$eval('#census-csv', (pre) => pre.textContent);
// The table's download: its file name and its bytes as text.
const download = (page) => page.$eval('#census-download',
  async (link) => [link.download, await (await fetch(link.href)).text()]);
const nativeCensus = (seeds, generations) =>
  native(censusPath, ['--seeds', seeds, '--generations', String(generations), '--threads', '2']);

// Counts the workers a page starts, and has them leave unanswered the
// batches that `stops` picks, as a worker that has stopped answering leaves
// them: those sent to its `worker` (numbered from 1) as its `sent`-th
// message, or of that `index`; what is not given is any.
async function countWorkers(page, stops = null) {
  await page.evaluateOnNewDocument((picked) => {
    window.workersStarted = 0;
    const Original = window.Worker;
    window.Worker = class extends Original {
      constructor(...args) {
        super(...args);
        this.number = ++window.workersStarted;
        this.sent = 0;
      }

      postMessage(message, ...rest) {
        ++this.sent;
        const dropped = picked && (picked.worker ?? this.number) === this.number &&
          (picked.sent ?? this.sent) === this.sent && (picked.index ?? message.index) === message.index;
        if (!dropped) {
          super.postMessage(message, ...rest);
        }
      }
    };
  }, stops);
}

const ranges = [
  { seeds: '0:9999', generations: 100, workers: '' },
  { seeds: '86390000:86399999', generations: 100, workers: '&workers=3' },
  { seeds: '5:5', generations: 0, workers: '' },
  { seeds: '4294967000:4294967295', generations: 30, workers: '' },
  { seeds: '1000:2999', generations: 20000, workers: '&workers=1' },
];

for (const { seeds, generations, workers } of ranges) {
  test(`seeds ${seeds}, ${generations} generations${workers}, as gapeaks-census writes it`,
    async () => {
      const expected = await nativeCensus(seeds, generations);
      const page = await web.open(`census.html?seeds=${seeds}&generations=${generations}${workers}`);
      await page.waitForSelector('body[data-state="done"]', { timeout: 120000 });
      assert.equal(await censusText(page), expected);
      await page.close();
    });
}

// The four settings of a variant as the tools take them, and as the address
// and the native picture helper do.
const variants = [
  { seeds: '0:4999', generations: 100, query: 'population-size=20&parents=5',
    args: ['--population-size', '20', '--parents', '5'], shape: [20, 5, 1, 2],
    note: 'population-size 20, parents 5' },
  { seeds: '100:2099', generations: 50, query: 'elites=0&mutations=4',
    args: ['--elites', '0', '--mutations', '4'], shape: [50, 25, 0, 4],
    note: 'elites 0, mutations 4' },
  // The costliest variant: its batches are smaller, so that none of them
  // keeps a worker silent until the page gives up on it.
  { seeds: '0:7999', generations: 100,
    query: 'population-size=256&parents=256&elites=0&mutations=8',
    args: ['--population-size', '256', '--parents', '256', '--elites', '0', '--mutations', '8'],
    shape: [256, 256, 0, 8], note: 'population-size 256, parents 256, elites 0, mutations 8' },
];

for (const { seeds, generations, query, args, shape, note } of variants) {
  test(`seeds ${seeds} with ${query}: the tool's table and picture`, async () => {
    const expected = await native(censusPath,
      ['--seeds', seeds, '--generations', String(generations), ...args]);
    const page = await web.open(`census.html?seeds=${seeds}&generations=${generations}&${query}`);
    await page.waitForSelector('body[data-state="done"]');
    assert.equal(await censusText(page), expected);
    const [first, last] = seeds.split(':');
    const description = await assertSamePicture(page, 'census-picture', 'census',
      [first, last, generations, ...shape]);
    // The title names the variant, as the tool's does.
    assert.match(description.title, new RegExp(`, ${note}$`));
    // The form shows the settings the census ran with.
    const fields = await page.$$eval('#census-settings input, #census-settings select',
      (all) => all.map((f) => f.value));
    assert.deepEqual(fields, [...shape.map(String), 'uniform', '2', 'one-point', 'none']);
    assert.doesNotMatch(await page.$eval('#census-summary', (p) => p.textContent),
      /stopped answering/);
    await page.close();
  });
}

test('the picture is the tool\'s, three panels with a logarithmic generation axis', async () => {
  const page = await web.open('census.html?seeds=0:9999&generations=100');
  await page.waitForSelector('body[data-state="done"]');
  const description = await assertSamePicture(page, 'census-picture', 'census',
    [0, 9999, 100, 50, 25, 1, 2]);
  assert.deepEqual(description.panels.map((panel) => [panel.x.scale, panel.y.scale,
    panel.y.title]), [['log', 'linear', '% of runs'], ['log', 'log', '1 − mean best fitness'],
    ['log', 'linear', '% of runs']]);
  // The picture stands above the table.
  const [picture, table] = await page.$$eval('#census-picture, #census-csv',
    (all) => all.map((e) => e.getBoundingClientRect().top));
  assert.ok(picture < table, `${picture} ${table}`);
  // In words, for a screen reader and under the picture.
  const text = await page.$eval('#census-picture-text', (e) => e.textContent);
  assert.match(text, /^10,000 runs, seeds 0 to 9,999, 100 generations each\. At fitness 1: /);
  assert.equal(await accessibleName(page, '#census-picture'), text);
  await page.close();
});

// Fixed targets, in any order and spelling the tool takes, and the ECDF
// panel the tool's picture draws of them.
const targetCensuses = [
  { seeds: '0:9999', generations: 100, targets: '0.999,1', query: '', args: [],
    shape: [50, 25, 1, 2] },
  { seeds: '200:3199', generations: 300, targets: '1,0.5,0.99950,0.9',
    query: '&population-size=30&elites=0', args: ['--population-size', '30', '--elites', '0'],
    shape: [30, 25, 0, 2] },
];

for (const { seeds, generations, targets, query, args, shape } of targetCensuses) {
  test(`seeds ${seeds} with targets ${targets}: the tool's table and picture`, async () => {
    const expected = await native(censusPath, ['--seeds', seeds, '--generations',
      String(generations), '--targets', targets, ...args]);
    const page = await web.open(`census.html?seeds=${seeds}&generations=${generations}` +
      `&targets=${targets}${query}`);
    await page.waitForSelector('body[data-state="done"]');
    assert.equal(await censusText(page), expected);
    const [first, last] = seeds.split(':');
    const description = await assertSamePicture(page, 'census-picture', 'census-targets',
      [first, last, generations, ...shape, targets]);
    assert.equal(description.panels.length, 4);
    assert.equal(await page.$eval('#census-targets', (field) => field.value), targets);
    await page.close();
  });
}

// The diversity of every run's populations, as gapeaks-census --diversity
// counts it, with its panel of the picture.
const diversityCensuses = [
  { seeds: '0:4999', generations: 100, query: '', args: [], shape: [50, 25, 1, 2] },
  { seeds: '300:1299', generations: 60, query: '&population-size=30&elites=0',
    args: ['--population-size', '30', '--elites', '0'], shape: [30, 25, 0, 2] },
];

for (const { seeds, generations, query, args, shape } of diversityCensuses) {
  test(`seeds ${seeds} with diversity${query}: the tool's table and picture`, async () => {
    const expected = await native(censusPath, ['--seeds', seeds, '--generations',
      String(generations), '--diversity', ...args]);
    const page = await web.open(`census.html?seeds=${seeds}&generations=${generations}` +
      `&diversity=1${query}`);
    await page.waitForSelector('body[data-state="done"]');
    assert.equal(await censusText(page), expected);
    const [first, last] = seeds.split(':');
    const description = await assertSamePicture(page, 'census-picture', 'census-diversity',
      [first, last, generations, ...shape]);
    assert.equal(description.panels.length, 4);
    assert.equal(await page.$eval('#census-diversity', (field) => field.checked), true);
    await page.close();
  });
}

test('the form\'s diversity goes into the address and the table', async () => {
  const page = await web.open('census.html');
  await page.waitForSelector('body[data-state="idle"]');
  assert.match(await accessibleName(page, '#census-diversity'), /^diversity/);
  await page.$eval('#census-seeds', (field) => { field.value = '0:999'; });
  await page.click('#census-diversity');
  await page.click('#census-start');
  await page.waitForSelector('body[data-state="done"]');
  assert.equal(new URL(page.url()).search, '?seeds=0%3A999&generations=100&diversity=1');
  assert.equal(await censusText(page), await native(censusPath,
    ['--seeds', '0:999', '--diversity']));
  await page.close();
});

// Two settings over the same seeds, as gapeaks-census --compare counts them
// from the runs files of the two censuses.
const comparisons = [
  { seeds: '0:4999', generations: 100, query: 'compare-mutations=4',
    first: [], second: ['--mutations', '4'], shapes: [[50, 25, 1, 2], [50, 25, 1, 4]] },
  { seeds: '300:1799', generations: 40, query: 'population-size=30&compare-parents=5',
    first: ['--population-size', '30'], second: ['--population-size', '30', '--parents', '5'],
    shapes: [[30, 25, 1, 2], [30, 5, 1, 2]] },
  // Only the settings compared with are costly, and they size the batches.
  { seeds: '0:7999', generations: 100,
    query: 'compare-population-size=256&compare-parents=256&compare-elites=0&compare-mutations=8',
    first: [], second: ['--population-size', '256', '--parents', '256', '--elites', '0',
      '--mutations', '8'], shapes: [[50, 25, 1, 2], [256, 256, 0, 8]] },
];

for (const { seeds, generations, query, first, second, shapes } of comparisons) {
  test(`seeds ${seeds} with ${query}: the table and picture of --compare`, async () => {
    const directory = await mkdtemp(path.join(tmpdir(), 'gapeaks-web-'));
    const runs = [path.join(directory, 'first.csv'), path.join(directory, 'second.csv')];
    try {
      for (const [file, args] of [[runs[0], first], [runs[1], second]]) {
        await native(censusPath, ['--seeds', seeds, '--generations', String(generations),
          '--runs', file, ...args]);
      }
      const expected = await native(censusPath, ['--compare', ...runs, '--generations',
        String(generations)]);
      const page = await web.open(`census.html?seeds=${seeds}&generations=${generations}&${query}`);
      await page.waitForSelector('body[data-state="done"]', { timeout: 60000 });
      assert.equal(await censusText(page), expected);
      const [start, end] = seeds.split(':');
      assert.deepEqual(await download(page),
        [`gapeaks-census-compare-${start}-${end}-${generations}.csv`, expected]);
      await assertSamePicture(page, 'census-picture', 'compare',
        [...runs, generations, ...shapes[0], ...shapes[1]]);
      assert.equal(await page.$eval('#census-watch', (e) => e.hidden), true);
      await page.close();
    } finally {
      await rm(directory, { recursive: true });
    }
  });
}

// The generation at which the best of a run last changed, from its trace.
async function lastChange(seed, generations) {
  const rows = (await native(tracePath, ['--seed', String(seed), '--generations',
    String(generations)])).trim().split('\n').slice(1).map((row) => row.split(','));
  let last = 0;
  for (let g = 1; g < rows.length; ++g) {
    if (rows[g][1] !== rows[g - 1][1]) {
      last = g;
    }
  }
  return last;
}

test('the seeds worth watching: stuck on each peak, and the latest to reach fitness 1',
  async () => {
    const page = await web.open('census.html?seeds=0:4999&generations=100');
    await page.waitForSelector('body[data-state="done"]');
    const groups = await page.$$eval('#census-watch-list dt', (terms) => terms.map((term) => ({
      title: term.textContent,
      runs: [...term.nextElementSibling.querySelectorAll('li')].map((item) => ({
        seed: Number(item.dataset.seed),
        links: [...item.querySelectorAll('a')].map((a) => a.getAttribute('href')),
      })),
    })));
    const directory = await mkdtemp(path.join(tmpdir(), 'gapeaks-web-'));
    const runsFile = path.join(directory, 'runs.csv');
    await native(censusPath, ['--seeds', '0:4999', '--generations', '100', '--runs', runsFile]);
    const rows = (await readFile(runsFile, 'utf8')).trim().split('\n').slice(1)
      .map((row) => row.split(','));
    await rm(directory, { recursive: true });

    // From the runs file: the first five runs ending on each peak below
    // fitness 1, and the five latest to reach it, the lower seed first.
    const expected = [];
    for (const [peak, title] of [[0, 'Stuck on the peak near 0.1'],
      [1, 'Stuck on the peak near 0.3'], [2, 'Near the optimum at 0.5, below fitness 1'],
      [3, 'Stuck on the peak near 0.7'], [4, 'Stuck on the peak near 0.9']]) {
      const seeds = rows.filter((row) => row[1] === '' && Math.floor(Number(row[2]) * 5) === peak)
        .slice(0, 5).map((row) => Number(row[0]));
      if (seeds.length > 0) {
        expected.push({ title, seeds });
      }
    }
    const late = rows.filter((row) => row[1] !== '')
      .sort((a, b) => Number(b[1]) - Number(a[1]) || Number(a[0]) - Number(b[0])).slice(0, 5);
    expected.push({ title: 'The latest to reach fitness 1', seeds: late.map((row) => Number(row[0])) });
    assert.deepEqual(groups.map(({ title, runs }) => ({ title, seeds: runs.map((r) => r.seed) })),
      expected);

    // Each links to its trace, the generation to look at (where the best
    // last changed, or where it reached fitness 1) and the window.
    for (const { title, runs } of groups) {
      for (const { seed, links } of runs) {
        const generation = title.startsWith('The latest')
          ? Number(rows[seed][1]) : await lastChange(seed, 100);
        assert.deepEqual(links, [`trace.html?seed=${seed}&generations=100`,
          `generation.html?seed=${seed}&generation=${generation}`, `index.html?seed=${seed}`]);
      }
    }
    await page.close();
  });

test('the links of a variant carry its settings', async () => {
  const page = await web.open('census.html?seeds=0:999&generations=30&parents=10');
  await page.waitForSelector('body[data-state="done"]');
  const links = await page.$$eval('#census-watch-list li:first-child a',
    (all) => all.map((a) => a.getAttribute('href')));
  assert.ok(links.length > 0);
  for (const link of links) {
    assert.match(link, /^(trace|generation|index)\.html\?seed=\d+(&generations?=\d+)?&parents=10$/);
  }
  await page.close();
});

for (const width of [390, 1920]) {
  test(`at ${width} px the page fits its width, in text of 14 px or more`, async () => {
    const page = await web.browser.newPage();
    await page.setViewport({ width, height: 900 });
    await page.goto(`${web.origin}/census.html?seeds=0:999&generations=1000&population-size=20&parents=10`);
    await page.waitForSelector('body[data-state="done"]', { timeout: 60000 });
    assert.deepEqual(await layoutProblems(page), { overflow: 0, small: [], beyond: [] });
    assert.equal(await accessibleName(page, '#census-progress'), 'Census progress');
    assert.equal(await accessibleName(page, '#census-parents'), 'parents');
    await page.close();
  });
}

// What the page shows is there only once there is something to show: no
// progress before a census starts, no table before it ends, and then the
// table as a file too, the tool's bytes.
test('a first visit has no empty boxes; a census shows its progress, then its table as a file',
  async () => {
    const page = await web.open('census.html');
    await page.waitForSelector('body[data-state="idle"]');
    const shown = (click) => page.evaluate((start) => {
      // Clicked here, the census has started and no batch can be back yet.
      if (start) {
        document.getElementById('census-start').click();
      }
      return [document.body.dataset.state, ...['census-progress', 'census-csv',
        'census-download', 'census-error'].map((id) => document.getElementById(id)
        .checkVisibility())];
    }, click);
    assert.deepEqual(await shown(false), ['idle', false, false, false, false]);
    await page.$eval('#census-seeds', (field) => { field.value = '0:4999'; });
    await page.$eval('#census-population-size', (field) => { field.value = '20'; });
    await page.$eval('#census-parents', (field) => { field.value = '10'; });
    assert.deepEqual(await shown(true), ['running', true, false, false, false]);
    await page.waitForSelector('body[data-state="done"]');
    assert.deepEqual(await shown(false), ['done', true, true, true, false]);
    const expected = await native(censusPath, ['--seeds', '0:4999', '--generations', '100',
      '--population-size', '20', '--parents', '10']);
    assert.deepEqual(await download(page), ['gapeaks-census-0-4999-100.csv', expected]);
    await page.close();
  });

// Where the user is looking: a bad address on a phone is said above the
// form, on the first screen, with the focus on it; so is a bad field when
// the Run button is far down the form.
test('on a phone a refusal is said above the fold, and focused', async () => {
  const page = await web.browser.newPage();
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
  await page.goto(`${web.origin}/census.html?seeds=0:10&compare-mutations=9`);
  await page.waitForSelector('body[data-state="refused"]');
  const where = () => page.evaluate(() => {
    const error = document.getElementById('census-error');
    const box = error.getBoundingClientRect();
    return [error.textContent, box.top >= 0 && box.bottom <= innerHeight,
      document.activeElement === error,
      document.getElementById('census-progress').checkVisibility()];
  });
  assert.deepEqual(await where(),
    ["compare-mutations: '9' is not a decimal integer from 0 to 8", true, true, false]);
  await page.$eval('#census-compare-mutations', (field) => { field.value = ''; });
  await page.$eval('#census-generations', (field) => { field.value = '1e3'; });
  await page.$eval('#census-start', (button) => button.scrollIntoView());
  await page.click('#census-start');
  await page.waitForFunction(() => document.getElementById('census-error').textContent
    .startsWith('generations'));
  assert.deepEqual(await where(),
    ["generations: '1e3' is not a decimal integer from 0 to 1000000", true, true, false]);
  await page.close();
});

test('the form runs a comparison with the settings it is given', async () => {
  const page = await web.open('census.html');
  await page.waitForSelector('body[data-state="idle"]');
  await page.$eval('#census-seeds', (field) => { field.value = '0:1999'; });
  await page.$eval('#census-population-size', (field) => { field.value = '40'; });
  await page.click('#census-compare-box summary');
  assert.equal(await accessibleName(page, '#census-compare-elites'), 'elites');
  await page.type('#census-compare-elites', '0');
  await page.click('#census-start');
  await page.waitForSelector('body[data-state="done"]');
  assert.equal(new URL(page.url()).search,
    '?seeds=0%3A1999&generations=100&population-size=40&compare-elites=0');
  assert.match(await censusText(page), /^generation,runs,both,first_only,second_only,neither\n/);
  // A setting to compare with that does not fit the first's population.
  await page.$eval('#census-compare-elites', (field) => { field.value = '41'; });
  await page.click('#census-start');
  await page.waitForSelector('body[data-state="refused"]');
  const refusal = await toolRefusal(censusPath, ['--population-size', '40', '--elites', '41']);
  assert.equal(await page.$eval('#census-error', (e) => e.textContent), `compare-${refusal}`);
  await page.close();
});

test('the form runs a census and puts it in the address', async () => {
  const page = await web.open('census.html');
  assert.equal(await page.$eval('body', (b) => b.dataset.state), 'idle');
  await page.$eval('#census-seeds', (field) => { field.value = '300:799'; });
  await page.$eval('#census-generations', (field) => { field.value = '50'; });
  await page.click('#census-start');
  await page.waitForSelector('body[data-state="done"]');
  assert.equal(await censusText(page), await nativeCensus('300:799', 50));
  const address = new URL(page.url()).searchParams;
  assert.equal(address.get('seeds'), '300:799');
  assert.equal(address.get('generations'), '50');
  await page.close();
});

test('the form\'s targets go into the address and the table', async () => {
  const page = await web.open('census.html');
  await page.waitForSelector('body[data-state="idle"]');
  assert.equal(await accessibleName(page, '#census-targets'),
    'targets, comma-separated (each 0 to 1, such as 0.999,1; empty: none)');
  await page.$eval('#census-seeds', (field) => { field.value = '0:1999'; });
  await page.type('#census-targets', '0.9995,1');
  await page.click('#census-start');
  await page.waitForSelector('body[data-state="done"]');
  assert.equal(new URL(page.url()).search, '?seeds=0%3A1999&generations=100&targets=0.9995%2C1');
  assert.equal(await censusText(page), await native(censusPath,
    ['--seeds', '0:1999', '--targets', '0.9995,1']));
  await page.close();
});

test('Stop keeps a whole prefix of the seeds', async () => {
  const page = await web.open('census.html?seeds=1000:50000000&generations=100');
  await page.waitForFunction(() => document.getElementById('census-progress').value > 0.0005,
    { timeout: 60000 });
  await page.click('#census-stop');
  await page.waitForSelector('body[data-state="stopped"]');
  const text = await censusText(page);
  const runs = Number(text.split('\n')[1].split(',')[1]);
  assert.ok(runs > 0 && runs < 49999001, `${runs} runs`);
  assert.match(await page.$eval('#census-summary', (p) => p.textContent),
    new RegExp(`^Stopped: seeds 1000 to ${1000 + runs - 1} ran, stopped before seed ${1000 + runs};`));
  assert.equal(text, await nativeCensus(`1000:${1000 + runs - 1}`, 100));
  await page.close();
});

const badInputs = [
  ['a reversed range', '10:5', '100', /FIRST 10 is greater than LAST 5/],
  ['a seed out of range', '0:4294967296', '100', /LAST '4294967296' is not a decimal integer/],
  ['a sign', '+1:5', '100', /FIRST '\+1' is not a decimal integer/],
  ['hexadecimal', '0x10:0x20', '100', /FIRST '0x10' is not a decimal integer/],
  ['a blank', ' 1:5', '100', /FIRST ' 1' is not a decimal integer/],
  ['no range', '15', '100', /'15' is not of the form FIRST:LAST/],
  ['an exponent', '1:5', '1e3', /generations: '1e3' is not a decimal integer/],
  ['generations beyond the limit', '1:5', '1000001',
    /generations: '1000001' is not a decimal integer from 0 to 1000000/],
];

for (const [name, seeds, generations, message] of badInputs) {
  test(`${name} runs nothing, from the address or the form`, async () => {
    const address = `census.html?seeds=${encodeURIComponent(seeds)}&generations=${generations}`;
    for (const how of ['address', 'form']) {
      const page = await web.browser.newPage();
      page.on('request', (request) => web.requests.push(request.url()));
      await countWorkers(page);
      if (how === 'address') {
        await page.goto(`${web.origin}/${address}`);
      } else {
        await page.goto(`${web.origin}/census.html`);
        await page.waitForSelector('body[data-state="idle"]');
        await page.$eval('#census-seeds', (field, v) => { field.value = v; }, seeds);
        await page.$eval('#census-generations', (field, v) => { field.value = v; }, generations);
        await page.click('#census-start');
      }
      await page.waitForSelector('body[data-state="refused"]');
      assert.match(await page.$eval('#census-error', (e) => e.textContent), message);
      assert.equal(await censusText(page), '');
      assert.equal(await page.evaluate(() => window.workersStarted), 0);
      await page.close();
    }
  });
}

// Addresses gapeaks-census refuses as the arguments beside them (the page's
// workers are the tool's threads); the page refuses them in its words.
const refusedAddresses = [
  ['seeds=0:10&seeds=0:10', ['--seeds=0:10', '--seeds=0:10']],
  ['seeds=0:10&generations=5&generations=5', ['--seeds=0:10', '--generations=5',
    '--generations=5']],
  ['seeds=%D9%A1:5', ['--seeds=\u0661:5']],
  // Each worker holds its own engine, and a browser has room for only so
  // many: the page takes fewer workers than the tool takes threads.
  ['seeds=0:10&workers=300', null, "workers: '300' is not a decimal integer from 0 to 64"],
  ['seeds=0:10&workers=65', null, "workers: '65' is not a decimal integer from 0 to 64"],
  ['workers=x', null, "workers: 'x' is not a decimal integer from 0 to 64"],
  ['workers=1&workers=1', ['--threads=1', '--threads=1']],
  ['seeds=0:10&Seeds=0:10', null, "unknown parameter 'Seeds'"],
  ['seeds=0:10&targets=0.9990,0.999', ['--targets=0.9990,0.999']],
  ['seeds=0:10&targets=1.5', ['--targets=1.5']],
  ['seeds=0:10&targets=.5', ['--targets=.5']],
  ['seeds=0:10&targets=', ['--targets=']],
  ['seeds=0:10&diversity=2', null, "diversity: '2' is not a decimal integer from 0 to 1"],
  ['seeds=0:10&diversity=1&compare-mutations=4', null,
    'diversity cannot go with compare-...: a comparison counts fitness 1 only'],
  ['targets=1&targets=1', ['--targets=1', '--targets=1']],
  // A comparison counts fitness 1 under each setting, and no target.
  ['seeds=0:10&targets=1&compare-mutations=4', null,
    'targets cannot go with compare-...: a comparison counts fitness 1 only'],
  ['seeds=0:10&compare-mutations=9', null,
    "compare-mutations: '9' is not a decimal integer from 0 to 8"],
  ['seeds=0:10&compare-parents=1&compare-parents=2', null, 'compare-parents: given more than once'],
  ['seeds=0:10&population-size=20&parents=10&compare-parents=30', null,
    'compare-parents: 30 is not from 1 to 20, the population size'],
  // A setting nobody gave is told by where it came from: the first's, or the
  // default.
  ['seeds=0:10&compare-population-size=2&parents=3', null,
    'compare-parents: the parents 3 is more than the population size 2; give compare-parents ' +
    'from 1 to 2'],
  ['seeds=0:10&population-size=10', null,
    'parents: the default 25 is more than the population size 10; give parents from 1 to 10'],
  ['seeds=0:10&compare-population-size=10&compare-parents=5&elites=20', null,
    'compare-elites: the elites 20 is more than the population size 10; give compare-elites ' +
    'from 0 to 10'],
  // The operators, refused in the tool's words; a rule holds for what was
  // given, a default value too.
  ['seeds=0:10&selection=best', ['--seeds=0:10', '--selection=best']],
  ['seeds=0:10&crossover=two-points', ['--seeds=0:10', '--crossover=two-points']],
  ['seeds=0:10&selection=tournament&tournament-size=17',
    ['--seeds=0:10', '--selection=tournament', '--tournament-size=17']],
  ['seeds=0:10&mutation-rate=.5', ['--seeds=0:10', '--mutation-rate=.5']],
  ['seeds=0:10&mutation-rate=0.0001', ['--seeds=0:10', '--mutation-rate=0.0001']],
  ['seeds=0:10&compare-mutation-rate=1e-2', null,
    "compare-mutation-rate: '1e-2' is not a number from 0 to 1 with at most 3 decimals"],
  ['seeds=0:10&tournament-size=2', null,
    'tournament-size: 2 is taken only with selection tournament'],
  ['seeds=0:10&selection=tournament&compare-selection=uniform&compare-tournament-size=2', null,
    'compare-tournament-size: 2 is taken only with compare-selection tournament'],
  ['seeds=0:10&mutations=2&mutation-rate=0.01', null,
    'mutation-rate: goes instead of mutations; give only one of them'],
  ['seeds=0:10&compare-mutations=3&compare-mutation-rate=0.01', null,
    'compare-mutation-rate: goes instead of compare-mutations; give only one of them'],
];

// The settings to compare with take the first's where they give none,
// except a tournament size when they give another selection, and the
// first's rate when they give mutation chances, and the other way round.
test('the settings to compare with take the first\'s where they leave room for them',
  async () => {
    const page = await web.open('census.html');
    await page.waitForSelector('body[data-state="idle"]');
    const cases = [
      ['selection=tournament&tournament-size=5&compare-selection=ranking', 'selection=ranking'],
      ['selection=tournament&tournament-size=5&compare-crossover=none',
        'selection=tournament&tournament-size=5&crossover=none'],
      ['selection=tournament&compare-tournament-size=3', 'selection=tournament&tournament-size=3'],
      ['mutation-rate=0.01&compare-mutations=4', 'mutations=4'],
      ['mutations=4&compare-mutation-rate=0.05', 'mutation-rate=0.05'],
      ['mutation-rate=0.01&crossover=uniform&compare-selection=roulette',
        'mutation-rate=0.01&crossover=uniform&selection=roulette'],
    ];
    const seen = await page.evaluate(async (all) => {
      const { loadEngine } = await import('./js/engine.mjs');
      const engine = await loadEngine();
      const read = (page, query) => engine.readQuery(page, [...new URLSearchParams(query)]);
      return all.map(([query, expected]) => {
        const census = read('census', `seeds=0:10&${query}`);
        return [query, census.problem ?? null, census.values?.compare,
          read('trace', expected).values.shape];
      });
    }, cases);
    for (const [query, problem, compare, expected] of seen) {
      assert.equal(problem, null, query);
      assert.deepEqual(compare, expected, query);
    }
    await page.close();
  });

for (const [query, args, own] of refusedAddresses) {
  test(`census.html?${query} says why, runs nothing and keeps the address`, async () => {
    const expected = args
      ? (await toolRefusal(censusPath, args)).replace(/^threads:/, 'workers:') : own;
    const page = await web.browser.newPage();
    await countWorkers(page);
    await page.goto(`${web.origin}/census.html?${query}`);
    await page.waitForSelector('body[data-state="refused"]');
    assert.equal(await page.$eval('#census-error', (e) => e.textContent), expected);
    assert.equal(await censusText(page), '');
    assert.equal(await page.evaluate(() => window.workersStarted), 0);
    assert.equal(page.url(), `${web.origin}/census.html?${query}`);
    await page.close();
  });
}

test('the summary tells the share at fitness 1 as the tool does', async () => {
  const { stderr } = await promisify(execFile)(censusPath, ['--seeds', '0:9999']);
  const page = await web.open('census.html?seeds=0:9999&generations=100');
  await page.waitForSelector('body[data-state="done"]');
  const summary = await page.$eval('#census-summary', (p) => p.textContent);
  assert.equal(summary.slice(0, summary.indexOf(', in ')),
    stderr.trim().replace(/^gapeaks-census: /, ''));
  await page.close();
});

test('a worker that stops answering is replaced and its batch run again', async () => {
  const page = await web.browser.newPage();
  // The first worker never answers its second batch.
  await countWorkers(page, { worker: 1, sent: 2 });
  const began = Date.now();
  await page.goto(`${web.origin}/census.html?seeds=0:59999&generations=100&workers=2`);
  await page.waitForSelector('body[data-state="done"]', { timeout: 30000 });
  assert.ok(Date.now() - began < 20000, `${Date.now() - began} ms`);
  assert.equal(await censusText(page), await nativeCensus('0:59999', 100));
  assert.match(await page.$eval('#census-summary', (p) => p.textContent),
    /; 1 worker stopped answering and was replaced$/);
  assert.equal(await page.evaluate(() => window.workersStarted), 3);
  await page.close();
});

test('a batch that no worker answers ends the census with a message, and a whole prefix',
  async () => {
    const page = await web.browser.newPage();
    await countWorkers(page, { index: 2 });
    await page.goto(`${web.origin}/census.html?seeds=0:59999&generations=100&workers=2`);
    await page.waitForSelector('body[data-state="failed"]', { timeout: 30000 });
    const error = await page.$eval('#census-error', (e) => e.textContent);
    const [, first, last] = /^The census failed: workers stopped answering on seeds (\d+) to (\d+)$/
      .exec(error);
    assert.equal(Number(last) - Number(first) + 1, 10381); // 2^20 / 101 seeds a batch
    assert.equal(Number(first), 2 * 10381);
    assert.equal(await censusText(page), await nativeCensus(`0:${Number(first) - 1}`, 100));
    assert.match(await page.$eval('#census-summary', (p) => p.textContent),
      new RegExp(`^Stopped: seeds 0 to ${Number(first) - 1} ran, stopped before seed ${first};`));
    await page.close();
  });

test('the most workers the page takes all load the engine, census after census', async () => {
  const expected = await nativeCensus('0:99999', 0);
  const page = await web.open('census.html');
  // Each census starts while the last one's workers may still hold their
  // engines.
  for (let round = 0; round < 3; ++round) {
    await page.goto(`${web.origin}/census.html?seeds=0:99999&generations=0&workers=64`);
    await page.waitForSelector('body[data-state="done"]', { timeout: 60000 });
    assert.equal(await censusText(page), expected);
    assert.match(await page.$eval('#census-summary', (p) => p.textContent), / on 64 workers$/);
  }
  await page.close();
});
