// The site offline and installable: its service worker keeps every file of
// the build, and once a page has been opened, the pages, the engine and the
// census's workers run with the server gone, each as the tools run.
import assert from 'node:assert/strict';
import { appendFile, cp, mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { censusPath, native, pagesForTheseTests, site, start, tracePath } from './harness.mjs';

const web = pagesForTheseTests((seen) => assert.ok(seen.length > 0, 'the watch saw the pages load'),
  { serviceWorkers: true });

// The files of the built site, as paths from its folder.
async function siteFiles(folder = site, prefix = '') {
  const files = [];
  for (const entry of await readdir(folder, { withFileTypes: true })) {
    const name = prefix + entry.name;
    files.push(...(entry.isDirectory()
      ? await siteFiles(path.join(folder, entry.name), `${name}/`) : [name]));
  }
  return files.sort();
}

test('the service worker keeps every file of the site and only those', async () => {
  const worker = await readFile(path.join(site, 'sw.js'), 'utf8');
  const listed = JSON.parse(/^const SiteFiles = (\[.*\]);$/m.exec(worker)[1]);
  assert.deepEqual([...listed].sort(), (await siteFiles()).filter((name) => name !== 'sw.js'));
  assert.match(worker, /^const SiteVersion = '[0-9a-f]{16}';$/m);
});

test('the site is installable: the browser finds nothing missing in its manifest', async () => {
  const page = await web.open('index.html?seed=1');
  await page.waitForSelector('body[data-ready]');
  await page.evaluate(() => navigator.serviceWorker.ready);
  const session = await page.createCDPSession();
  const manifest = await session.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  assert.equal(JSON.parse(manifest.data).start_url, 'index.html');
  assert.deepEqual((await session.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  await page.close();
});

test('once a page was open, the pages work with the server gone, as the tools do', async () => {
  const trace = await native(tracePath, ['--seed', '12345', '--generations', '1']);
  const best = Number(trace.trim().split('\n')[2].split(',')[2]);
  const page = await web.open('index.html?seed=12345');
  await page.waitForSelector('body[data-ready]');
  // The worker is installed with the site's files and answers this page.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });

  await web.stopServer();
  await assert.rejects(fetch(`${web.origin}/index.html`));

  await page.reload();
  await page.waitForSelector('body[data-ready]');
  await page.click('#step');
  assert.equal(await page.$eval('#Label2', (e) => e.textContent), '1');
  assert.equal(Number(await page.$eval('#Label3', (e) => e.textContent)),
    Number(best.toPrecision(15)));

  // Pages not opened before come from the same build's copy.
  await page.goto(`${web.origin}/generation.html?seed=135&generation=8`);
  await page.waitForSelector('body[data-state="done"]');
  assert.match(await page.$eval('#matings-csv', (e) => e.textContent),
    /^generation,row,parent_a,parent_b,cut,flips,first,second\n8,2,/);

  await page.goto(`${web.origin}/trace.html?seed=64&generations=20`);
  await page.waitForSelector('body[data-state="done"]');
  assert.equal(await page.$eval('#csv', (e) => e.textContent),
    await native(tracePath, ['--seed', '64', '--generations', '20']));

  // The census's workers load the engine from the copy too.
  await page.goto(`${web.origin}/census.html?seeds=0:1999&generations=20&workers=2`);
  await page.waitForSelector('body[data-state="done"]', { timeout: 60000 });
  assert.equal(await page.$eval('#census-csv', (e) => e.textContent),
    await native(censusPath, ['--seeds', '0:1999', '--generations', '20', '--threads', '1']));
  await page.close();
});

// What build of the engine a worker of the page loads now: 'old', 'new', or
// why it could not load one.
const engineInWorker = (page) => page.evaluate(() => new Promise((resolve) => {
  const source = 'import("./engine/engine.js").then(() => postMessage(self.engineBuild ?? "old"),' +
    ' (error) => postMessage(`failed: ${error.message}`));';
  const worker = new Worker(URL.createObjectURL(new Blob([source.replace('./',
    `${location.origin}/`)], { type: 'text/javascript' })), { type: 'module' });
  worker.onmessage = (event) => resolve(event.data);
}));

test('a page of a newer build, loaded while the older build\'s worker answers, never ' +
  'takes the older engine once the server is gone', async () => {
  // The older build, and a newer one whose engine says so; its service
  // worker is the older one's, so that the older stays the one that answers.
  const folder = await mkdtemp(path.join(tmpdir(), 'gapeaks-builds-'));
  const [older, newer] = [path.join(folder, 'older'), path.join(folder, 'newer')];
  await cp(site, older, { recursive: true });
  await cp(site, newer, { recursive: true });
  await appendFile(path.join(newer, 'engine/engine.js'), '\nself.engineBuild = "new";\n');
  const builds = await start({ serviceWorkers: true, folder: older });
  try {
    const page = await builds.browser.newPage();
    await page.goto(`${builds.origin}/trace.html?seed=1&generations=1`);
    await page.waitForSelector('body[data-state="done"]');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null,
      { timeout: 10000 });
    await builds.serveAgain(newer);
    await page.reload();
    await page.waitForSelector('body[data-state="done"]');
    assert.equal(await engineInWorker(page), 'new');
    await builds.stopServer();
    assert.doesNotMatch(await engineInWorker(page), /^old$/);
    await page.close();
  } finally {
    await builds.stop();
    await rm(folder, { recursive: true });
  }
});

test('a page of an older build, open while a newer build\'s worker installs, keeps its own ' +
  'engine once the server is gone', async () => {
  const folder = await mkdtemp(path.join(tmpdir(), 'gapeaks-builds-'));
  const [older, newer] = [path.join(folder, 'older'), path.join(folder, 'newer')];
  await cp(site, older, { recursive: true });
  await cp(site, newer, { recursive: true });
  // The newer build's engine says so, and its worker is of another version,
  // as a rebuilt site's is, so that the browser installs it anew.
  await appendFile(path.join(newer, 'engine/engine.js'), '\nself.engineBuild = "new";\n');
  const worker = await readFile(path.join(newer, 'sw.js'), 'utf8');
  const newerWorker = worker.replace(/^const SiteVersion = '([0-9a-f]+)';$/m,
    (_, version) => `const SiteVersion = '${[...version].reverse().join('')}0';`);
  assert.notEqual(newerWorker, worker);
  await writeFile(path.join(newer, 'sw.js'), newerWorker);
  const builds = await start({ serviceWorkers: true, folder: older });
  try {
    const page = await builds.browser.newPage();
    await page.goto(`${builds.origin}/trace.html?seed=1&generations=1`);
    await page.waitForSelector('body[data-state="done"]');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null,
      { timeout: 10000 });
    await builds.serveAgain(newer);
    // The newer worker is installed: it either waits, or takes this page.
    await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      const tookOver = new Promise((resolve) =>
        navigator.serviceWorker.addEventListener('controllerchange', resolve));
      await registration.update();
      const worker = registration.installing ?? registration.waiting;
      const waits = new Promise((resolve) => {
        const check = () => worker?.state === 'installed' && resolve();
        worker?.addEventListener('statechange', check);
        check();
      });
      await Promise.race([tookOver, waits]);
    });
    await builds.stopServer();
    assert.equal(await engineInWorker(page), 'old');
    await page.close();
  } finally {
    await builds.stop();
    await rm(folder, { recursive: true });
  }
});
