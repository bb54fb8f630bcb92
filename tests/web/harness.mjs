// What the browser tests share: the built site served on loopback, Debian's
// chromium driven by puppeteer-core, the native tools to compare against,
// and a watch on every request a page makes.
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import puppeteer from 'puppeteer-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const site = path.resolve(root, process.env.GAPEAKS_SITE ?? 'build-web/site');
const build = path.resolve(root, process.env.GAPEAKS_BUILD ?? 'build');
export const tracePath = path.join(build, 'tools/trace/gapeaks-trace');
export const censusPath = path.join(build, 'tools/census/gapeaks-census');

const run = promisify(execFile);

// Standard output of a native tool, as text.
export async function native(tool, args) {
  const { stdout } = await run(tool, args, { maxBuffer: 1 << 30, encoding: 'utf8' });
  return stdout;
}

// What a native tool says of a bad command line (exit status 2), in a page's
// terms: its first line without the program's name, and the option's name
// without its dashes, "seed: given more than once".
export async function toolRefusal(tool, args) {
  try {
    await run(tool, args, { encoding: 'utf8' });
  } catch (error) {
    assert.equal(error.code, 2, `${path.basename(tool)} ${args.join(' ')}: exit status`);
    const line = error.stderr.split('\n')[0];
    return line.slice(line.indexOf(': ') + 2).replace(/^--/, '');
  }
  assert.fail(`${path.basename(tool)} ${args.join(' ')} was not refused`);
}

export const launchArgs = [
  '--no-sandbox', '--headless', '--disable-gpu',
  // Nothing of the browser's own may go out either.
  '--disable-background-networking', '--disable-component-update', '--disable-default-apps',
  '--disable-sync', '--disable-domain-reliability', '--no-first-run', '--metrics-recording-only',
  '--disable-features=Translate,OptimizationHints,MediaRouter,AutofillServerCommunication',
];

// The server and the browser for one test file. The browser finds no
// service worker at the site, so that what a test makes the server answer
// reaches the page as it would without one; `serviceWorkers: true` lets the
// site's worker install and answer the pages, as in a user's browser.
// `folder` is the site to serve, the built one unless given.
export async function start({ serviceWorkers = false, folder = site } = {}) {
  const serve = async (served, port) => {
    const child = spawn('python3', [path.join(root, 'web/serve.py'), served, port, '--quiet'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    const [line] = await once(child.stdout, 'data');
    return { child, origin: /http:\/\/127\.0\.0\.1:\d+/.exec(String(line))[0] };
  };
  let { child: server, origin } = await serve(folder, '0');
  const browser = await puppeteer.launch({
    executablePath: process.env.GAPEAKS_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: launchArgs,
  });
  const requests = [];
  // Every target's requests, the workers' included.
  const watch = async (target) => {
    const session = await target.createCDPSession().catch(() => null);
    if (!session) {
      return;
    }
    session.on('Network.requestWillBeSent', (event) => requests.push(event.request.url));
    await session.send('Network.enable').catch(() => {});
  };
  browser.on('targetcreated', watch);
  if (!serviceWorkers) {
    // Every target's request for the worker's script, answered by the
    // browser itself, before any page can ask.
    const session = await browser.target().createCDPSession();
    session.on('Fetch.requestPaused', (event) => session.send('Fetch.fulfillRequest',
      { requestId: event.requestId, responseCode: 404, body: '' }).catch(() => {}));
    await session.send('Fetch.enable', { patterns: [{ urlPattern: `${origin}/sw.js*` }] });
  }
  return {
    origin,
    browser,
    requests,
    async open(address, { language } = {}) {
      const page = await browser.newPage();
      page.on('request', (request) => requests.push(request.url()));
      page.on('pageerror', (error) => requests.push(`pageerror: ${error.message}`));
      if (language) {
        await page.evaluateOnNewDocument((lang) => {
          Object.defineProperty(navigator, 'language', { get: () => lang });
          Object.defineProperty(navigator, 'languages', { get: () => [lang] });
        }, language);
      }
      await page.goto(`${origin}/${address}`, { waitUntil: 'load' });
      return page;
    },
    // The requests that went anywhere but this server (data: and blob: stay
    // in the page), and any script error.
    strayRequests() {
      return requests.filter((url) => !url.startsWith(`${origin}/`) &&
        !url.startsWith('data:') && !url.startsWith('blob:'));
    },
    async stop() {
      try {
        await browser.close();
      } finally {
        server.kill();
      }
    },
    // Stops the server alone, as when the network is gone: the browser
    // stays, and a request to the site then finds nobody.
    async stopServer() {
      if (server.exitCode === null && server.signalCode === null) {
        const exited = once(server, 'exit');
        server.kill();
        await exited;
      }
    },
    // Serves another folder at the same address, as when the site is
    // rebuilt on its server.
    async serveAgain(served) {
      await this.stopServer();
      ({ child: server } = await serve(served, new URL(origin).port));
    },
  };
}

// The server and the browser for the tests of the file that calls this: they
// start before its first test and stop after its last, and then no request
// may have left this server, while `sawPages` checks what the watch saw. The
// handle reaches the running pair (open, browser, origin, requests).
// `options` are start()'s.
export function pagesForTheseTests(sawPages, options = {}) {
  let web;
  before(async () => {
    web = await start(options);
  });
  after(async () => {
    const stray = web.strayRequests();
    const seen = [...web.requests];
    await web.stop();
    sawPages(seen);
    assert.deepEqual(stray, []);
  });
  return new Proxy({}, { get: (_, name) => web[name] });
}

// The viewports every page is laid out for: a phone held upright, as a
// phone's browser lays it out, and a wide screen.
export const viewports = [
  ['a phone, 390 px', { width: 390, height: 844, isMobile: true, hasTouch: true,
    deviceScaleFactor: 3 }],
  ['a wide screen, 1920 px', { width: 1920, height: 1080 }],
];

// What a page's layout gets wrong at its viewport: { overflow } is how many
// pixels the page is wider than the screen (it scrolls sideways), { small }
// lists the pieces of visible text set smaller than `minSize` px and
// { beyond } those that reach past the screen's right edge, leaving out
// those inside `exempt` (a selector).
export async function layoutProblems(page, { minSize = 14, exempt = null } = {}) {
  return page.evaluate((min, exemptSelector) => {
    const root = document.documentElement;
    const small = [];
    const beyond = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const element = node.parentElement;
      if (!node.textContent.trim() || !element.checkVisibility() ||
        (exemptSelector && element.closest(exemptSelector))) {
        continue;
      }
      const text = `${element.tagName.toLowerCase()}#${element.id}: ` +
        `'${node.textContent.trim().slice(0, 30)}'`;
      const size = parseFloat(getComputedStyle(element).fontSize);
      if (size < min) {
        small.push(`${size}px ${text}`);
      }
      if (element.getBoundingClientRect().right > root.clientWidth + 0.5) {
        beyond.push(text);
      }
    }
    return { overflow: Math.max(0, root.scrollWidth - root.clientWidth), small, beyond };
  }, minSize, exempt);
}

// The accessible role and name of the element that `selector` finds, as the
// browser gives them to a screen reader.
export async function accessible(page, selector) {
  const node = await page.accessibility.snapshot({ root: await page.$(selector),
    interestingOnly: false });
  return { role: node?.role, name: node?.name };
}

// The native helper that prints a picture's description as the engine hands
// it to a page (tests/pictures/PictureJson.cpp).
export const picturePath = path.join(build, 'tests/pictures/picture_json');

// What a page drew on a canvas (picture.mjs keeps it there): the description
// as JSON, the columns it was thinned to, each panel's plot area, ticks and
// points (as plain arrays).
export function drawnPicture(page, canvasId) {
  return page.$eval(`#${canvasId}`, (canvas) => {
    const { json, columns, layout, ticks, points } = canvas.picture;
    return { json, columns, layout, ticks,
      points: points.map((panel) => panel.map(([upper, lower]) => [[...upper], [...lower]])) };
  });
}

// The same picture from the native helper, given its kind and arguments
// before the columns, for the columns and plot areas the page used.
export async function nativePicture(kind, args, drawn) {
  const ticks = ['14', ...drawn.layout.flatMap(({ plotWidth, plotHeight }) =>
    [String(plotWidth), String(plotHeight)])];
  return JSON.parse(await native(picturePath, [kind, ...args.map(String), String(drawn.columns),
    ...ticks]));
}

// Whether two descriptions are the same, their numbers equal up to the last
// bits of a logarithm: the engine's C library and the native one may round
// log10 apart by a unit in the last place, which moves a point by a
// billionth of a pixel.
function assertAlike(actual, expected, where) {
  if (typeof expected === 'number') {
    assert.equal(typeof actual, 'number', where);
    assert.ok(Math.abs(actual - expected) <= 1e-12 * Math.max(1, Math.abs(expected)),
      `${where}: ${actual} for ${expected}`);
  } else if (Array.isArray(expected)) {
    assert.ok(Array.isArray(actual), where);
    assert.equal(actual.length, expected.length, `${where}: its length`);
    expected.forEach((item, i) => assertAlike(actual[i], item, `${where}[${i}]`));
  } else if (expected !== null && typeof expected === 'object') {
    assert.deepEqual(Object.keys(actual).sort(), Object.keys(expected).sort(), where);
    for (const key of Object.keys(expected)) {
      assertAlike(actual[key], expected[key], `${where}.${key}`);
    }
  } else {
    assert.equal(actual, expected, where);
  }
}

// Checks what a page drew against the native helper: the same description,
// points and ticks.
export async function assertSamePicture(page, canvasId, kind, args) {
  const drawn = await drawnPicture(page, canvasId);
  const expected = await nativePicture(kind, args, drawn);
  assertAlike(JSON.parse(drawn.json), expected.description, 'description');
  assertAlike(drawn.points, expected.points, 'points');
  assertAlike(drawn.ticks, expected.ticks, 'ticks');
  return expected.description;
}

// The name a screen reader gives an element, from the browser's
// accessibility tree around it.
export async function accessibleName(page, selector) {
  const session = await page.createCDPSession();
  try {
    const { root } = await session.send('DOM.getDocument', { depth: 0 });
    const { nodeId } = await session.send('DOM.querySelector', { nodeId: root.nodeId, selector });
    const { nodes } = await session.send('Accessibility.getPartialAXTree',
      { nodeId, fetchRelatives: false });
    return nodes[0]?.name?.value ?? '';
  } finally {
    await session.detach();
  }
}
