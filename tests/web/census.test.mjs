// census.html: the table of gapeaks-census, byte for byte, computed in web
// workers; a stop keeping a whole prefix; bad input running nothing.
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { censusPath, native, pagesForTheseTests, toolRefusal } from './harness.mjs';

const web = pagesForTheseTests((seen) =>
  assert.ok(seen.some((url) => url.endsWith('census-worker.mjs')), 'workers were watched'));

const censusText = (page) => page.$eval('#census-csv', (pre) => pre.textContent);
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

test('the links lead to the first seeds that never reach fitness 1', async () => {
  const page = await web.open('census.html?seeds=0:1999&generations=100');
  await page.waitForSelector('body[data-state="done"]');
  const links = await page.$$eval('#census-never a', (all) => all.map((a) => a.getAttribute('href')));
  const directory = await mkdtemp(path.join(tmpdir(), 'gapeaks-web-'));
  const runsFile = path.join(directory, 'runs.csv');
  await native(censusPath, ['--seeds', '0:1999', '--generations', '100', '--runs', runsFile]);
  const runs = await readFile(runsFile, 'utf8');
  await rm(directory, { recursive: true });
  const never = runs.split('\n').filter((row) => /^\d+,,/.test(row)).slice(0, 20)
    .map((row) => `index.html?seed=${row.split(',')[0]}`);
  assert.equal(links.length, 20);
  assert.deepEqual(links, never);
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
  ['seeds=0:10&workers=300', ['--seeds=0:10', '--threads=300']],
  ['workers=x', ['--threads=x']],
  ['workers=1&workers=1', ['--threads=1', '--threads=1']],
  ['seeds=0:10&Seeds=0:10', null, "unknown parameter 'Seeds'"],
];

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
