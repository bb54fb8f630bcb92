// trace.html: the text of gapeaks-trace, byte for byte, for several runs and
// variants; its picture, the tool's own description; and the page on a
// phone and for a screen reader.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  accessibleName, assertSamePicture, drawnPicture, layoutProblems, native, pagesForTheseTests,
  toolRefusal, tracePath,
} from './harness.mjs';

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

// Variants of the search, in the address as the tool takes them on its
// command line; the link to the window carries them.
// Every setting the engine describes, given alone with a value other than
// its default: through the page's address into the engine's JSON, out again
// as the links name it and back, and as the tool's option, the same run.
// (The tally file's way of writing a setting is checked with the tally.)
test('every setting goes through the address, the JSON, the links and the tool', async () => {
  const page = await web.open('trace.html?seed=3&generations=0');
  await page.waitForSelector('body[data-state="done"]');
  const seen = await page.evaluate(async () => {
    const { loadEngine } = await import('./js/engine.mjs');
    const { traceLink } = await import('./js/links.mjs');
    const engine = await loadEngine();
    const other = ({ kind, min, max, places, names, default: value }) => {
      if (kind === 'choice') {
        return names[(value + 1) % names.length];
      }
      if (kind === 'up-to-population') {
        return String(value !== min ? min : min + 1);
      }
      const chosen = value !== max ? max : min;
      return kind === 'decimal' ? String(chosen / 10 ** places) : String(chosen);
    };
    const read = (pairs) => engine.readQuery('trace', pairs);
    const defaults = engine.settings.shapeSettings.map((setting) => setting.default);
    // A setting taken only with a choice is given with it.
    return engine.settings.shapeSettings.map((setting, index) => {
      const text = other(setting);
      const given = [...(setting.onlyWith ? [[setting.onlyWith, setting.onlyWithName]] : []),
        [setting.name, text]];
      const first = read([['seed', '3'], ['generations', '5'], ...given]);
      const link = new URLSearchParams(traceLink(3, 5, first.values).split('?')[1]);
      const again = read([...link]);
      return {
        name: setting.name, text, given, problem: first.problem ?? null,
        variant: first.values.variant,
        changed: first.values.shape.flatMap((value, i) => (value !== defaults[i] ? [i] : [])),
        indices: given.map(([name]) => engine.settings.shapeSettings.findIndex(
          (row) => row.name === name)),
        again: again.values.shape, shape: first.values.shape,
        seedLine: engine.seedLine(3, first.values),
        trace: engine.trace(3, 5, first.values),
      };
    });
  });
  assert.ok(seen.length > 0);
  for (const { name, given, problem, variant, changed, indices, again, shape, seedLine, trace }
    of seen) {
    assert.equal(problem, null, name);
    assert.deepEqual(variant, given.map(([n, value]) => ({ name: n, value })), name);
    assert.deepEqual(changed, indices, name);
    assert.deepEqual(again, shape, name);
    assert.equal(seedLine, `seed 3, ${given.map((pair) => pair.join(' ')).join(', ')}`);
    assert.equal(trace, await native(tracePath,
      ['--seed', '3', '--generations', '5', ...given.flatMap(([n, value]) => [`--${n}`, value])]),
    name);
  }
  await page.close();
});

const variants = [
  { seed: 135, generations: 100, query: 'population-size=20&parents=5',
    args: ['--population-size', '20', '--parents', '5'], shape: [20, 5, 1, 2] },
  { seed: 64, generations: 2000, query: 'elites=0&mutations=4',
    args: ['--elites', '0', '--mutations', '4'], shape: [50, 25, 0, 4] },
];

for (const { seed, generations, query, args, shape } of variants) {
  test(`seed ${seed} with ${query}: the tool's text and picture`, async () => {
    const expected = await native(tracePath,
      ['--seed', String(seed), '--generations', String(generations), ...args]);
    const page = await web.open(`trace.html?seed=${seed}&generations=${generations}&${query}`);
    await page.waitForSelector('body[data-state="done"]');
    assert.equal(await page.$eval('#csv', (pre) => pre.textContent), expected);
    assert.equal(await page.$eval('#trace-watch', (link) => link.getAttribute('href')),
      `index.html?seed=${seed}&${query}`);
    const description = await assertSamePicture(page, 'trace-picture', 'trace',
      [seed, generations, ...shape]);
    // The title names the variant, as the tool's does.
    const note = args.join(' ').replace(/--/g, '').replace(/ (\d+) /g, ' $1, ');
    assert.match(description.title, new RegExp(`^The run from seed ${seed} \\(${note}\\) `));
    // The form keeps the variant for the next run.
    await page.$eval('#trace-seed', (field) => { field.value = '7'; });
    await page.click('#trace-run');
    await page.waitForFunction(() => location.search.startsWith('?seed=7&'));
    assert.equal(await page.$eval('#csv', (pre) => pre.textContent),
      await native(tracePath, ['--seed', '7', '--generations', String(generations), ...args]));
    await page.close();
  });
}

// The picture on the page is the tool's: the description that gapeaks-trace
// --plot draws, thinned and ticked alike, for short and long runs.
for (const [seed, generations] of [[135, 100], [99805, 300], [12345, 100000]]) {
  test(`the picture of seed ${seed}, ${generations} generations, is the tool's`, async () => {
    const page = await web.open(`trace.html?seed=${seed}&generations=${generations}`);
    await page.waitForSelector('body[data-state="done"]');
    const description = await assertSamePicture(page, 'trace-picture', 'trace',
      [seed, generations, 50, 25, 1, 2]);
    assert.deepEqual(description.panels.map((panel) => [panel.x.scale, panel.y.scale]),
      [[generations > 300 ? 'log' : 'linear', 'log'], [generations > 300 ? 'log' : 'linear',
        'linear']]);
    // Its points are the run's own: 1 - mean fitness of the generation at
    // each point of that line.
    const rows = (await page.$eval('#csv', (pre) => pre.textContent)).trim().split('\n').slice(1)
      .map((row) => row.split(',').map(Number));
    const drawn = await drawnPicture(page, 'trace-picture');
    const meanPiece = description.panels[0].pieces.findIndex((p) => p.legend === '1 − mean fitness');
    const [points] = drawn.points[0][meanPiece];
    assert.ok(points.length > 10 && points.length < 2 * 4 * drawn.columns, `${points.length}`);
    for (let i = 0; i < points.length; i += 2) {
      const generation = description.panels[0].x.scale === 'log'
        ? Math.round(10 ** points[i] - 1) : points[i];
      assert.equal(points[i + 1], 1 - rows[generation][3], `generation ${generation}`);
    }
    await page.close();
  });
}

// With diversity=1 the page is gapeaks-trace --diversity: its columns, and
// its picture with the two panels more, for a stuck run, a searching one,
// one that reaches fitness 1 early and a variant; diversity=0 is the plain
// trace.
const diversityRuns = [
  { seed: 64, generations: 100, query: '', args: [], shape: [50, 25, 1, 2] },
  { seed: 99805, generations: 300, query: '', args: [], shape: [50, 25, 1, 2] },
  { seed: 135, generations: 2000, query: '', args: [], shape: [50, 25, 1, 2] },
  { seed: 7, generations: 60, query: '&population-size=9&parents=3&elites=0',
    args: ['--population-size', '9', '--parents', '3', '--elites', '0'], shape: [9, 3, 0, 2] },
];

for (const { seed, generations, query, args, shape } of diversityRuns) {
  test(`seed ${seed}${query}, diversity=1: gapeaks-trace --diversity and its picture`,
    async () => {
      const tool = ['--seed', String(seed), '--generations', String(generations), ...args];
      const page = await web.open(
        `trace.html?seed=${seed}&generations=${generations}&diversity=1${query}`);
      await page.waitForSelector('body[data-state="done"]');
      assert.equal(await page.$eval('#csv', (pre) => pre.textContent),
        await native(tracePath, [...tool, '--diversity']));
      assert.equal(await page.$eval('#trace-diversity', (box) => box.checked), true);
      const description = await assertSamePicture(page, 'trace-picture', 'trace-diversity',
        [seed, generations, ...shape]);
      assert.equal(description.panels.length, 4);
      // The words say it too, for a screen reader and under the picture.
      const text = await page.$eval('#trace-picture-text', (e) => e.textContent);
      assert.equal(text, description.text);
      assert.match(text, / The population holds \d+ values? (throughout|from generation \d+); \d+ of its \d+ rows (is a copy|are copies) of the best; two rows differ in [\d.]+ genes on average\.$/);
      assert.equal(await accessibleName(page, '#trace-picture'), text);
      await page.close();
    });
}

test('the stuck run of seed 64 says in words how its population collapsed', async () => {
  const page = await web.open('trace.html?seed=64&generations=100&diversity=1');
  await page.waitForSelector('body[data-state="done"]');
  assert.match(await page.$eval('#trace-picture-text', (e) => e.textContent),
    / The population holds 12 values from generation 100; 34 of its 50 rows are copies of the best; two rows differ in 0\.8408163265306122 genes on average\.$/);
  await page.close();
});

test('the diversity checkbox runs --diversity and names it in the address', async () => {
  const page = await web.open('trace.html?seed=99805&generations=30&diversity=0&elites=2');
  await page.waitForSelector('body[data-state="done"]');
  const plain = ['--seed', '99805', '--generations', '30', '--elites', '2'];
  assert.equal(await page.$eval('#trace-diversity', (box) => box.checked), false);
  assert.equal(await page.$eval('#csv', (pre) => pre.textContent), await native(tracePath, plain));
  await page.click('#trace-diversity');
  await page.click('#trace-run');
  await page.waitForFunction(() => location.search.includes('diversity=1'));
  assert.equal(new URL(page.url()).search, '?seed=99805&generations=30&diversity=1&elites=2');
  assert.equal(await page.$eval('#csv', (pre) => pre.textContent),
    await native(tracePath, [...plain, '--diversity']));
  await assertSamePicture(page, 'trace-picture', 'trace-diversity', [99805, 30, 50, 25, 2, 2]);
  // And off again: the address without it, the plain trace and picture.
  await page.click('#trace-diversity');
  await page.click('#trace-run');
  await page.waitForFunction(() => !location.search.includes('diversity'));
  assert.equal(await page.$eval('#csv', (pre) => pre.textContent), await native(tracePath, plain));
  await assertSamePicture(page, 'trace-picture', 'trace', [99805, 30, 50, 25, 2, 2]);
  await page.close();
});

// What the picture shows, in words, for a screen reader and under the
// picture: the tool's title, with where the best stands.
const outcomes = [
  [64, 'The run from seed 64 does not reach fitness 1 within 100 generations; stuck at the ' +
    'peak near 0.1, fitness 0.9981942722836109. Its best stands near 0.1 throughout.'],
  [135, 'The run from seed 135 reaches fitness 1 at generation 8. Its best stands near 0.9 at ' +
    'generation 0, near 0.1 from generation 1, near 0.9 from 2, near 0.3 from 3 and near 0.5 ' +
    'from 8.'],
];

for (const [seed, text] of outcomes) {
  test(`the picture of seed ${seed} says what it shows`, async () => {
    const page = await web.open(`trace.html?seed=${seed}&generations=100`);
    await page.waitForSelector('body[data-state="done"]');
    assert.equal(await page.$eval('#trace-picture-text', (e) => e.textContent), text);
    assert.equal(await accessibleName(page, '#trace-picture'), text);
    await page.close();
  });
}

for (const width of [390, 1920]) {
  test(`at ${width} px the page fits its width, in text of 14 px or more`, async () => {
    const page = await web.browser.newPage();
    await page.setViewport({ width, height: 900 });
    await page.goto(`${web.origin}/trace.html?seed=135&generations=100000`);
    await page.waitForSelector('body[data-state="done"]');
    assert.deepEqual(await layoutProblems(page), { overflow: 0, small: [], beyond: [] });
    // The fields are named by their labels.
    assert.equal(await accessibleName(page, '#trace-seed'), 'seed (0 to 4294967295)');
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
  // diversity is the tool's flag, asked for by 1 and left out by 0.
  ['seed=1&diversity=2', null, "diversity: '2' is not a decimal integer from 0 to 1"],
  ['seed=1&diversity=yes', null, "diversity: 'yes' is not a decimal integer from 0 to 1"],
  ['seed=1&diversity=', null, "diversity: '' is not a decimal integer from 0 to 1"],
  ['seed=1&diversity=1&diversity=1', null, 'diversity: given more than once'],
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
    // No empty box of a table stands where there is no run.
    assert.equal(await page.$eval('#csv', (pre) => pre.checkVisibility()), false);
    assert.equal(page.url(), `${web.origin}/trace.html?${query}`);
    await page.close();
  });
}

test('the fields show the limits that the engine sets', async () => {
  const page = await web.open('trace.html?seed=1&generations=1');
  await page.waitForSelector('body[data-state="done"]');
  assert.deepEqual(await page.$$eval('#trace-form > label', (all) => all.map((l) => l.textContent)),
    ['seed (0 to 4294967295)', 'generations (0 to 1000000)', 'diversity']);
  await page.close();
});

// The settings form, the census page's: every setting of the engine's table,
// filled from the address, and only those that are not the window's put
// back into it.
test('the settings form shows the address\'s variant and runs the one it is given', async () => {
  const page = await web.open('trace.html?seed=9&generations=20&parents=10&selection=tournament');
  await page.waitForSelector('body[data-state="done"]');
  const fields = () => page.$$eval('#trace-settings input, #trace-settings select',
    (all) => all.map((field) => [field.name, field.value]));
  const shown = await fields();
  const names = await page.evaluate(async () => {
    const { loadEngine } = await import('./js/engine.mjs');
    return (await loadEngine()).settings.shapeSettings.map(({ name }) => name);
  });
  assert.deepEqual(shown.map(([name]) => name), names);
  assert.deepEqual(shown.filter(([name]) => ['parents', 'selection', 'elites'].includes(name)),
    [['parents', '10'], ['elites', '1'], ['selection', 'tournament']]);
  assert.equal(await page.$eval('#trace-settings-box', (box) => box.open), true);

  // Back to uniform selection, a tournament size left at its default, and
  // two elites: the address names what differs from the window's search.
  await page.select('#trace-selection', 'uniform');
  await page.$eval('#trace-elites', (field) => { field.value = '2'; });
  await page.click('#trace-run');
  await page.waitForFunction(() => location.search.includes('elites=2'));
  assert.equal(new URL(page.url()).search, '?seed=9&generations=20&parents=10&elites=2');
  await page.waitForSelector('body[data-state="done"]');
  assert.equal(await page.$eval('#csv', (pre) => pre.textContent), await native(tracePath,
    ['--seed', '9', '--generations', '20', '--parents', '10', '--elites', '2']));

  // A setting the tool refuses is said above the form, in view, with the
  // focus on it.
  await page.$eval('#trace-parents', (field) => { field.value = '99'; });
  await page.click('#trace-run');
  await page.waitForSelector('body[data-state="refused"]');
  assert.deepEqual(await page.evaluate(() => {
    const error = document.getElementById('trace-error');
    const form = document.getElementById('trace-form');
    return [error.textContent, document.activeElement === error,
      error.getBoundingClientRect().bottom <= form.getBoundingClientRect().top];
  }), [await toolRefusal(tracePath, ['--parents', '99']), true, true]);
  await page.close();
});

test('a fresh page has the settings closed, and no message box', async () => {
  const page = await web.open('trace.html?seed=1&generations=1');
  await page.waitForSelector('body[data-state="done"]');
  assert.deepEqual(await page.evaluate(() => [
    document.getElementById('trace-settings-box').open,
    document.getElementById('trace-error').checkVisibility(),
  ]), [false, false]);
  await page.close();
});
