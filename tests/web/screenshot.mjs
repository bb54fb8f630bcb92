// Photographs the pages as served: the window mid-run (docs/web.png); beside
// it, one generation under the microscope (generation.png) and the window
// and that generation at a phone's width (phone-window.png,
// phone-generation.png); and, into a directory given as the second argument,
// the trace and census pages too.
//   node tests/web/screenshot.mjs [docs/web.png] [directory]
import path from 'node:path';
import { start } from './harness.mjs';

const out = path.resolve(process.argv[2] ?? 'docs/web.png');
const beside = (name) => path.join(path.dirname(out), name);
const more = process.argv[3] ? path.resolve(process.argv[3]) : null;
const phone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
// Seed 135 reaches fitness 1 at generation 8, by its second mating's second
// child.
const generationAddress = 'generation.html?seed=135&generation=8';
const written = [out];
const web = await start();
try {
  const page = await web.open('index.html?seed=12345');
  await page.setViewport({ width: 712, height: 560 });
  await page.waitForSelector('body[data-ready]');
  await page.click('#Button1');
  await page.waitForFunction(() => document.getElementById('Label2').textContent === '4',
    { timeout: 10000 });
  const frame = await page.$('.frame');
  await frame.screenshot({ path: out });

  // The generation's matings, the one that finds the optimum among them.
  const generation = await web.open(generationAddress);
  await generation.setViewport({ width: 1100, height: 900 });
  await generation.waitForSelector('body[data-state="done"]');
  const clip = await generation.evaluate(() => {
    const top = document.getElementById('matings-heading').getBoundingClientRect();
    const last = document.querySelector('#matings > li:nth-child(4)').getBoundingClientRect();
    return { x: top.left - 8, y: top.top + window.scrollY - 8, width: last.right - top.left + 16,
      height: last.bottom - top.top + 16 };
  });
  await generation.screenshot({ path: beside('generation.png'), clip });
  written.push(beside('generation.png'));

  const phoneWindow = await web.browser.newPage();
  await phoneWindow.setViewport(phone);
  await phoneWindow.goto(`${web.origin}/index.html?seed=12345`);
  await phoneWindow.waitForSelector('body[data-ready]');
  await phoneWindow.type('#goto', '4');
  await phoneWindow.click('#goto-button');
  await phoneWindow.screenshot({ path: beside('phone-window.png') });
  written.push(beside('phone-window.png'));

  const phoneGeneration = await web.browser.newPage();
  await phoneGeneration.setViewport(phone);
  await phoneGeneration.goto(`${web.origin}/${generationAddress}`);
  await phoneGeneration.waitForSelector('body[data-state="done"]');
  await phoneGeneration.screenshot({ path: beside('phone-generation.png') });
  written.push(beside('phone-generation.png'));

  if (more) {
    const trace = await web.open('trace.html?seed=135&generations=30');
    await trace.setViewport({ width: 1100, height: 760 });
    await trace.waitForSelector('body[data-state="done"]');
    await trace.screenshot({ path: path.join(more, 'trace-page.png') });
    const census = await web.open('census.html?seeds=0:199999&generations=100');
    await census.setViewport({ width: 1300, height: 800 });
    await census.waitForSelector('body[data-state="done"]', { timeout: 120000 });
    await census.screenshot({ path: path.join(more, 'census-page.png') });
  }
} finally {
  await web.stop();
}
console.log(`wrote ${written.join(', ')}`);
