// What the pages stand on: the engine's interface as the wrapper uses it,
// each page's plain word when the engine cannot serve it, and the little the
// pages still work out themselves.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { pagesForTheseTests, site } from './harness.mjs';

const web = pagesForTheseTests((seen) => assert.ok(seen.length > 0, 'the watch saw the pages load'));

test('the wrapper calls exactly the functions the engine exports', async () => {
  const page = await web.open('trace.html?seed=1&generations=0');
  await page.waitForSelector('body[data-state="done"]');
  const exported = await page.evaluate(async () => {
    const { default: createEngine } = await import('./engine/engine.js');
    return Object.keys(await createEngine()).filter((name) => name.startsWith('_gp_'))
      .map((name) => name.slice(1)).sort();
  });
  const wrapper = await readFile(path.join(site, 'js/engine.mjs'), 'utf8');
  const called = [...new Set(wrapper.match(/gp_\w+/g))].sort();
  assert.ok(exported.length > 10, exported.join(' '));
  assert.deepEqual(called, exported);
  await page.close();
});

// The pages, each with the element that tells its errors.
const pages = [
  ['index.html?seed=1', '#window-error'],
  ['trace.html?seed=1&generations=1', '#trace-error'],
  ['census.html?seeds=0:9&generations=1', '#census-error'],
];

// A request that no server answers.
const Unreachable = Symbol('unreachable');

// What breaks the engine: a file that is missing, or a wrapper written for
// another version of the interface, as after a half-finished update.
const breakages = [
  ['its WebAssembly is missing', (url) => url.endsWith('/engine/engine.wasm'), () => null,
    /^The engine could not be loaded: /],
  ['its module is missing', (url) => url.endsWith('/engine/engine.js'), () => null,
    /^The engine could not be loaded: /],
  // A first visit whose network goes before the engine arrives: no server,
  // and no copy of the site yet.
  ['the server cannot be reached for it', (url) => url.includes('/engine/engine.'),
    () => Unreachable,
    /^The engine could not be loaded: the site's server cannot be reached, and this browser holds no copy of this build of the site\. Open the page again once the network is back; after one visit the pages work offline\.$/],
  ['its interface is of another version', (url) => url.endsWith('/js/engine.mjs'),
    async () => {
      const wrapper = await readFile(path.join(site, 'js/engine.mjs'), 'utf8');
      const other = wrapper.replace(/const InterfaceVersion = (\d+);/,
        (_, version) => `const InterfaceVersion = ${Number(version) + 1};`);
      assert.notEqual(other, wrapper);
      return other;
    },
    /^The engine does not fit this page: its interface is version \d+, the page's is \d+\./],
];

for (const [address, errorElement] of pages) {
  for (const [what, matches, body, message] of breakages) {
    test(`${address.split('?')[0]} says so when the engine cannot serve it: ${what}`, async () => {
      const page = await web.browser.newPage();
      await page.setRequestInterception(true);
      const replacement = await body();
      page.on('request', (request) => {
        if (!matches(request.url())) {
          request.continue();
        } else if (replacement === Unreachable) {
          request.abort('internetdisconnected');
        } else if (replacement === null) {
          request.respond({ status: 404, contentType: 'text/plain', body: 'not found' });
        } else {
          request.respond({ status: 200, contentType: 'text/javascript', body: replacement });
        }
      });
      await page.goto(`${web.origin}/${address}`);
      await page.waitForSelector('body[data-state="failed"]');
      const shown = await page.$eval(errorElement, (e) => ({ text: e.textContent,
        visible: e.checkVisibility() }));
      assert.match(shown.text, message);
      assert.ok(shown.visible);
      await page.close();
    });
  }
}

// Why a census's workers cannot load the engine, as the browser says it,
// and as the page then tells it: with the reason, but never the engine's
// note for its builders; a browser out of memory for another copy of the
// engine in plain words, after the page has tried again.
const workerFailures = [
  ["new Error('no WebAssembly in this worker')",
    /^The census failed: The engine could not be loaded: .*no WebAssembly in this worker$/, false],
  ["new RangeError('WebAssembly.instantiate(): Out of memory: Cannot allocate Wasm memory " +
    "for new instance')",
  /^The census failed: The engine could not be loaded: the browser has no memory left for another copy of it\. Close other pages of this site, or ask for fewer workers, and try again\.$/,
  true],
];

for (const [failure, message, triedAgain] of workerFailures) {
  test(`a census whose workers cannot load the engine fails with its reason: ${failure}`,
    async () => {
      const page = await web.browser.newPage();
      // The page's engine loads; each worker starts from a module that takes
      // WebAssembly away before the worker's own code runs. (Intercepting the
      // workers' requests instead is unreliable: some are never handed to the
      // test and hang.)
      await page.evaluateOnNewDocument((thrown) => {
        window.workersStarted = 0;
        const Original = window.Worker;
        window.Worker = class extends Original {
          constructor(url, options) {
            const start = 'WebAssembly.instantiate = WebAssembly.instantiateStreaming = ' +
              `() => Promise.reject(${thrown});\n` +
              `await import(${JSON.stringify(String(url))});`;
            super(URL.createObjectURL(new Blob([start], { type: 'text/javascript' })), options);
            ++window.workersStarted;
          }
        };
      }, failure);
      await page.goto(`${web.origin}/census.html?seeds=0:99&generations=10&workers=1`);
      await page.waitForSelector('body[data-state="failed"]', { timeout: 60000 });
      const shown = await page.$eval('#census-error', (e) => e.textContent);
      assert.match(shown, message);
      assert.doesNotMatch(shown, /ASSERTIONS|Build with|Aborted/);
      assert.equal(await page.evaluate(() => window.workersStarted) > 1, triedAgain);
      await page.close();
    });
}

// The pages' own arithmetic: the axes' ticks and labels, the decimal
// separator, the census's times.
test('the ticks, their labels, the separator and the times', async () => {
  const page = await web.open('trace.html?seed=1&generations=0');
  await page.waitForSelector('body[data-state="done"]');
  const results = await page.evaluate(async () => {
    const { tickText, tickValues } = await import('./js/axes.mjs');
    const { decimalSeparator } = await import('./js/engine.mjs');
    const { duration } = await import('./js/page.mjs');
    return {
      ticks: [
        tickValues({ lo: -0.05, hi: 1.05, interval: 0.5 }),
        tickValues({ lo: 0, hi: 1, interval: 0.2 }),
        tickValues({ lo: -3.2, hi: -0.9, interval: 1 }),
        tickValues({ lo: 0, hi: 1, interval: 0 }),
      ],
      texts: [
        tickText(0.5, 1, '.'), tickText(0.5, 1, ','), tickText(0.5, 1, '\u066b'),
        tickText(-1e-17, 1, ','), tickText(-0.04, 1, '\u066b'), tickText(-0.5, 1, '.'),
        tickText(20000, 0, ','), tickText(0.001, 3, '.'),
      ],
      separators: ['en-US', 'de-DE', 'fr-FR', 'ar-EG', 'not a language'].map(decimalSeparator),
      times: [0.4, 59.4, 59.6, 3600 + 7, Infinity].map(duration),
    };
  });
  assert.deepEqual(results.ticks, [[0, 0.5, 1], [0, 0.2, 0.4, 0.6000000000000001, 0.8, 1],
    [-3, -2, -1], []]);
  assert.deepEqual(results.texts,
    ['0.5', '0,5', '0\u066b5', '0,0', '0\u066b0', '-0.5', '20000', '0.001']);
  assert.deepEqual(results.separators, ['.', ',', ',', '\u066b', '.']);
  assert.deepEqual(results.times, ['0 s', '59 s', '1 min 0 s', '60 min 7 s', '']);
  await page.close();
});
