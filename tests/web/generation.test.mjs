// generation.html: the step that made one generation, checked against
// gapeaks-trace --matings and --population for the window's search and for
// variants; Previous, Next and the keys; the addresses the tools would
// refuse; and its layout on a phone and a wide screen.
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { accessible, layoutProblems, native, pagesForTheseTests, toolRefusal, tracePath,
  viewports } from './harness.mjs';

const web = pagesForTheseTests((seen) => assert.ok(seen.length > 0, 'the watch saw the pages load'));

// The run up to `generation` as gapeaks-trace writes it with --population
// and --matings: each generation's population (values in row order) and best,
// and the matings file's text.
async function traced(seed, generation, shape = []) {
  const folder = await mkdtemp(path.join(tmpdir(), 'gapeaks-matings-'));
  try {
    const file = path.join(folder, 'matings.csv');
    const csv = await native(tracePath, ['--seed', String(seed), '--generations',
      String(generation), '--population', '--matings', file, ...shape]);
    const rows = csv.trim().split('\n').slice(1).map((line) => {
      const [, bestX, bestFitness, , population] = line.split(',');
      return { bestX, bestFitness, population: population.split(' ').map(Number) };
    });
    return { rows, matings: await readFile(file, 'utf8') };
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

// That generation's rows of a matings file, with its header.
function matingsOf(matings, generation) {
  const [header, ...rows] = matings.split('\n');
  return [header, ...rows.filter((row) => row.startsWith(`${generation},`))].join('\n') + '\n';
}

// The tools' options as a page's address names them.
const address = (seed, generation, shape) => `generation.html?seed=${seed}&` +
  `generation=${generation}${shape.map((v, i) => (i % 2 ? `=${v}` : `&${v.slice(2)}`)).join('')}`;

// What the page shows: the two rankings' rows as [rank, row, value, genes, x,
// fitness, role] texts, and each mating's draws and the values of its rows.
const shown = (page) => page.evaluate(() => {
  const table = (id) => [...document.querySelectorAll(`#${id} tbody tr`)]
    .map((tr) => [...tr.cells].map((td) => td.textContent));
  const matings = [...document.querySelectorAll('#matings > li')].map((li) => ({
    heading: li.querySelector('h3').textContent,
    draws: [...li.querySelectorAll('.draw')].map((d) => d.textContent),
    values: [...li.querySelectorAll('tbody tr')].map((tr) => Number(tr.lastElementChild
      .textContent)),
    flipped: li.querySelectorAll('tr.child td.flipped').length,
  }));
  return { before: table('before'), after: table('after'), matings,
    csv: document.getElementById('matings-csv').textContent };
});

// Seeds, generations and the tools' options of variants: the window's
// search (seed 135 finds fitness 1 at generation 8, seed 99805 leaves the
// peak at 0.7 at generation 96), a last mating of one row and three chances,
// eight chances, none, and every row an elite (no mating at all).
const runs = [
  [12345, 1, []],
  [135, 8, []],
  [99805, 96, []],
  [7, 5, ['--population-size', '9', '--parents', '4', '--elites', '0', '--mutations', '3']],
  [2024, 2, ['--population-size', '30', '--parents', '30', '--elites', '3', '--mutations', '8']],
  [11, 4, ['--mutations', '0']],
  [3, 2, ['--population-size', '4', '--parents', '2', '--elites', '4']],
];

for (const [seed, generation, shape] of runs) {
  test(`generation ${generation} of seed ${seed} ${shape.join(' ')} is gapeaks-trace's, ` +
    'mating by mating', async () => {
    const { rows, matings } = await traced(seed, generation, shape);
    const expected = matingsOf(matings, generation);
    const page = await web.open(address(seed, generation, shape));
    await page.waitForSelector('body[data-state="done"]');
    const view = await shown(page);
    assert.equal(view.csv, expected);

    // The download is that text, named after the run.
    const download = await page.$eval('#matings-download', async (a) => ({
      name: a.download, text: await (await fetch(a.href)).text() }));
    assert.deepEqual(download, { name: `gapeaks-matings-${seed}-${generation}.csv`,
      text: expected });

    // The rankings hold the populations before and after the step, and the
    // best after it is the trace's.
    const byRow = (ranking) => ranking.map(([, row, value]) => [Number(row), Number(value)])
      .sort((p, q) => p[0] - q[0]).map(([, value]) => value);
    assert.deepEqual(byRow(view.before), rows[generation - 1].population);
    assert.deepEqual(byRow(view.after), rows[generation].population);
    assert.deepEqual(view.after[0].slice(4, 6), [rows[generation].bestX,
      rows[generation].bestFitness]);
    assert.equal(view.after[0][0], '1');

    // Each mating as its row of the file: its draws in the order taken, its
    // parents from the ranking before, its children, its flipped genes.
    const csvRows = expected.trim().split('\n').slice(1).map((line) => line.split(','));
    assert.equal(view.matings.length, csvRows.length);
    const mutations = shape.includes('--mutations')
      ? Number(shape[shape.indexOf('--mutations') + 1]) : 2;
    view.matings.forEach((mating, i) => {
      const [, row, a, b, cut, flips, first, second] = csvRows[i];
      const genes = flips ? flips.split(' ') : [];
      assert.equal(mating.heading, `Mating ${i + 1}: ${second ? `rows ${row} and ${Number(row) + 1}`
        : `row ${row}`}`);
      assert.deepEqual(mating.draws.slice(0, 3), [`a = ${a}`, `b = ${b}`, `j = ${cut}`]);
      const chances = mating.draws.slice(3);
      assert.equal(chances.length, mutations);
      assert.deepEqual(chances.filter((d) => d.includes('flips')).map((d) => d.split(' ').at(-1)),
        genes);
      assert.equal(mating.flipped, new Set(genes).size);
      const valueAt = (rank) => Number(view.before[rank - 1][2]);
      assert.deepEqual(mating.values, [valueAt(Number(a)), valueAt(Number(b)), Number(first),
        ...(second ? [Number(second)] : [])]);
    });
    await page.close();
  });
}

// What the page shows of the operators at work in its first mating: the
// draws, each parent's tournament (entrants and winner) and wheel text, the
// mask's bits, and each child's genes' origins, genes 1 to 8.
const firstMating = (page) => page.evaluate(() => {
  const li = document.querySelector('#matings > li');
  const texts = (selector) => [...li.querySelectorAll(selector)].map((e) => e.textContent);
  const origins = (tr) => [...tr.querySelectorAll('td.gene')]
    .map((td) => (td.classList.contains('from-b') ? 'b' : 'a')).join('');
  return {
    draws: texts('.draw'),
    entrants: ['a', 'b'].map((p) => texts(`.tournament[data-parent="${p}"] .entrant`)),
    winners: ['a', 'b'].map((p) => texts(`.tournament[data-parent="${p}"] .winner`)),
    wheel: ['a', 'b'].map((p) => texts(`.wheel-draw[data-parent="${p}"]`).join('')),
    mask: texts('tr.mask td.bit').join(''),
    children: [...li.querySelectorAll('tr.child')].map(origins),
    flipped: [...li.querySelectorAll('tr.child')].map((tr) => [...tr.querySelectorAll('td.gene')]
      .flatMap((td, g) => (td.classList.contains('flipped') ? [g + 1] : []))),
  };
});

// Each operator on generation 3 of seed 135: the page's matings are the
// tool's, and its first mating shows the draws of the tool's first row,
// read by the columns' names. `row` holds that row's columns.
const both = (f) => ['a', 'b'].map(f);
const operators = [
  [['--selection', 'tournament', '--tournament-size', '3'], (row, view) => {
    assert.deepEqual(view.entrants, both((p) => row[`entrants_${p}`].split(' ')));
    assert.equal(view.entrants[0].length, 3);
    assert.deepEqual(view.winners, both((p) => [row[`parent_${p}`]]));
  }],
  ...['ranking', 'roulette'].map((kind) => [['--selection', kind], (row, view) => {
    both((p, i) => assert.match(view.wheel[i], row[`wheel_${p}`] === ''
      ? new RegExp(`W = 0\\), so rank ${row[`parent_${p}`]} was drawn uniformly`)
      : new RegExp(`^Parent ${p}: r = ${row[`wheel_${p}`]} of W = \\d+ stops the wheel at ` +
        `rank ${row[`parent_${p}`]}, whose slice holds \\d+ to \\d+\\.$`)));
  }]),
  [['--crossover', 'two-point'], (row, view) => {
    const [j, k] = row.cut.split(' ').map(Number);
    assert.deepEqual(view.draws.slice(2, 4), [`j = ${j}`, `k = ${k}`]);
    const lo = Math.min(j, k);
    const hi = Math.max(j, k);
    const origin = [1, 2, 3, 4, 5, 6, 7, 8].map((g) => (g >= lo && g < hi ? 'b' : 'a')).join('');
    assert.equal(view.children[0], origin);
  }],
  [['--crossover', 'uniform'], (row, view) => {
    const bits = [0, 1, 2, 3, 4, 5, 6, 7].map((g) => (Number(row.cut) >> g) & 1).join('');
    assert.equal(view.draws[2], `m = ${row.cut}`);
    assert.equal(view.mask, bits);
    assert.equal(view.children[0], bits.replaceAll('0', 'a').replaceAll('1', 'b'));
    assert.equal(view.children[1], bits.replaceAll('1', 'a').replaceAll('0', 'b'));
  }],
  [['--crossover', 'none'], (row, view) => {
    assert.equal(row.cut, '');
    assert.ok(!view.draws.some((d) => /^[jkm] = /.test(d)), view.draws.join(' · '));
    assert.deepEqual(view.children, ['aaaaaaaa', 'bbbbbbbb']);
  }],
  [['--mutation-rate', '0.05'], (row, view) => {
    const genes = (list) => (list ? list.split(' ').map(Number) : []);
    const named = (r, list) => `row ${r}: ${list.length === 0 ? 'no flip'
      : `${list.length === 1 ? 'flips gene' : 'flips genes'} ${list.join(', ')}`}`;
    const flips = [genes(row.flips), genes(row.second_flips)];
    assert.deepEqual(view.draws.slice(3), [named(row.row, flips[0]),
      named(Number(row.row) + 1, flips[1])]);
    assert.deepEqual(view.flipped, flips.map((list) => [...new Set(list)].sort((x, y) => x - y)));
  }],
];

for (const [shape, check] of operators) {
  test(`generation 3 of seed 135 ${shape.join(' ')} shows the tool's draws at work`, async () => {
    const { matings } = await traced(135, 3, shape);
    const expected = matingsOf(matings, 3);
    const page = await web.open(address(135, 3, shape));
    await page.waitForSelector('body[data-state="done"]');
    assert.equal(await page.$eval('#matings-csv', (e) => e.textContent), expected);
    const [header, line] = expected.split('\n');
    const names = header.split(',');
    const values = line.split(',');
    check(Object.fromEntries(names.map((name, i) => [name, values[i]])), await firstMating(page));
    await page.close();
  });
}

test('Previous, Next, the arrow keys, the field and Back walk the run, each generation ' +
  "gapeaks-trace's", async () => {
  const { matings } = await traced(12345, 40);
  const page = await web.open('generation.html?seed=12345&generation=2');
  await page.waitForSelector('body[data-state="done"]');
  const at = async (generation) => {
    await page.waitForSelector(`body[data-generation="${generation}"]`, { timeout: 5000 });
    assert.equal(new URL(page.url()).searchParams.get('generation'), String(generation));
    assert.equal(await page.$eval('#matings-csv', (e) => e.textContent),
      matingsOf(matings, generation));
    assert.equal(await page.$eval('h1', (e) => e.textContent), `How generation ${generation} was made`);
  };
  await page.click('#next');
  await at(3);
  await page.keyboard.press('ArrowLeft');
  await at(2);
  await page.keyboard.press('ArrowLeft');
  await at(1);
  // Nothing comes before generation 1.
  assert.equal(await page.$eval('#previous', (a) => [a.getAttribute('aria-disabled'),
    a.hasAttribute('href')].join()), 'true,false');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowRight');
  await at(2);
  // In the field the keys move the caret, not the run.
  await page.click('#generation-field');
  await page.keyboard.press('ArrowRight');
  assert.equal(await page.$eval('body', (b) => b.dataset.generation), '2');
  await page.click('#generation-field', { clickCount: 3 });
  await page.keyboard.type('40');
  await page.keyboard.press('Enter');
  await at(40);
  await page.goBack();
  await at(2);
  // The announcement tells the screen reader where it is.
  assert.equal(await page.$eval('#generation-announcer', (e) => [e.getAttribute('role'),
    e.getAttribute('aria-live')].join()), 'status,polite');
  await page.waitForFunction(() => document.getElementById('generation-announcer').textContent
    .startsWith('Generation 2: best fitness '), { timeout: 5000 });

  // A number the address would refuse is refused in the same words, and
  // the generation shown stays.
  await page.click('#generation-field', { clickCount: 3 });
  await page.keyboard.type('0x10');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#generation-error:not([hidden])');
  assert.equal(await page.$eval('#generation-error', (e) => e.textContent),
    "generation: '0x10' is not a decimal integer from 1 to 1000000");
  assert.equal(await page.$eval('body', (b) => b.dataset.generation), '2');
  await page.close();
});

test('the links go to the same run, variant included, and the last generation has no Next',
  async () => {
    const page = await web.open('generation.html?seed=9&generation=1000000&parents=10');
    await page.waitForSelector('body[data-state="done"]', { timeout: 30000 });
    const links = await page.evaluate(() => ['window-link', 'trace-link', 'next', 'previous']
      .map((id) => document.getElementById(id).getAttribute('href')));
    assert.deepEqual(links.slice(0, 2), ['index.html?seed=9&parents=10',
      'trace.html?seed=9&generations=1000000&parents=10']);
    assert.equal(links[2], null);
    assert.equal(new URL(links[3]).search, '?seed=9&generation=999999&parents=10');
    assert.equal(await page.$eval('#generation-run', (e) => e.textContent.split(':')[0]),
      'The run of seed 9, parents 10');
    await page.close();
  });

test('without a seed the clock\'s time of day seeds the run, and the address names it',
  async () => {
    const page = await web.open('generation.html?generation=3');
    await page.waitForSelector('body[data-state="done"]');
    const params = new URL(page.url()).searchParams;
    assert.ok(Number(params.get('seed')) < 86400000);
    assert.equal(params.get('generation'), '3');
    await page.close();
  });

// Addresses the tools would refuse, and the arguments of gapeaks-trace that
// say the same (null: the page's own words, given).
const refused = [
  ['seed=4294967296&generation=1', ['--seed=4294967296']],
  ['seed=1&seed=1&generation=1', ['--seed=1', '--seed=1']],
  ['seed=1&parents=51', ['--parents=51']],
  ['seed=1&mutations=9', ['--mutations=9']],
  ['seed=1&generation=0', null, "generation: '0' is not a decimal integer from 1 to 1000000"],
  ['seed=1&generation=1000001', null,
    "generation: '1000001' is not a decimal integer from 1 to 1000000"],
  ['seed=1&generation=2&generation=2', null, 'generation: given more than once'],
  ['seed=1&generations=5', null, "unknown parameter 'generations'"],
];

for (const [query, args, own] of refused) {
  test(`generation.html?${query} says why, shows nothing and keeps the address`, async () => {
    const expected = args ? await toolRefusal(tracePath, [...args, '--generations=0']) : own;
    const page = await web.open(`generation.html?${query}`);
    await page.waitForSelector('body[data-state="refused"]');
    const state = await page.evaluate(() => ({
      error: document.getElementById('generation-error').textContent,
      visible: document.getElementById('generation-error').checkVisibility(),
      view: document.getElementById('generation-view').checkVisibility(),
    }));
    assert.deepEqual(state, { error: expected, visible: true, view: false });
    assert.equal(page.url(), `${web.origin}/generation.html?${query}`);
    await page.close();
  });
}

for (const [name, viewport] of viewports) {
  test(`generation.html fits ${name}, its text at least 14 px, its chart described`,
    async () => {
      const page = await web.browser.newPage();
      await page.setViewport(viewport);
      // The widest rankings and matings there are: 256 rows, eight chances.
      await page.goto(`${web.origin}/generation.html?seed=5&generation=2&population-size=256&` +
        'mutations=8');
      await page.waitForSelector('body[data-state="done"]');
      assert.deepEqual(await layoutProblems(page), { overflow: 0, small: [], beyond: [] });
      const chart = await accessible(page, '#generation-chart');
      assert.equal(chart.role, 'image');
      assert.match(chart.name, /^The fitness curve, .* the 256 chromosomes of generation 2 .* fitness [01](\.\d+)?\.$/);
      await page.close();
    });
}
