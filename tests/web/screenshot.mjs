// Photographs the pages as served: the window mid-run (docs/web.png) and, into
// a directory given as the second argument, the trace and census pages too.
//   node tests/web/screenshot.mjs [docs/web.png] [directory]
import path from 'node:path';
import { start } from './harness.mjs';

const out = path.resolve(process.argv[2] ?? 'docs/web.png');
const more = process.argv[3] ? path.resolve(process.argv[3]) : null;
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
console.log(`wrote ${out}`);
