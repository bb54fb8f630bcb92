// Not a test: how fast the census runs in the page against the native tool.
// Runs the same seeds with two web workers and with gapeaks-census
// --threads 2, in turns, so that the machine's load touches both alike, and
// prints runs per second and their ratio; then the window page's start-up
// time and what each page downloads.
//   node tests/web/bench.mjs [FIRST:LAST] [rounds]
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { censusPath, start } from './harness.mjs';

const seeds = process.argv[2] ?? '0:299999';
const rounds = Number(process.argv[3] ?? 3);
const [first, last] = seeds.split(':').map(Number);
const runs = last - first + 1;
const run = promisify(execFile);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const web = await start();
try {
  const page = [];
  const native = [];
  for (let round = 0; round < rounds; ++round) {
    let began = performance.now();
    await run(censusPath, ['--seeds', seeds, '--generations', '100', '--threads', '2'],
      { maxBuffer: 1 << 26 });
    native.push(runs / ((performance.now() - began) / 1000));

    const tab = await web.open('census.html');
    await tab.waitForSelector('body[data-state="idle"]');
    began = performance.now();
    await tab.goto(`${web.origin}/census.html?seeds=${seeds}&generations=100&workers=2`);
    await tab.waitForSelector('body[data-state="done"]', { timeout: 600000 });
    page.push(runs / ((performance.now() - began) / 1000));
    await tab.close();
    console.log(`round ${round + 1}: native ${Math.round(native[round])} runs/s, ` +
      `page ${Math.round(page[round])} runs/s`);
  }
  console.log(`census of seeds ${seeds}, 100 generations, median of ${rounds} rounds:`);
  console.log(`  gapeaks-census --threads 2  ${Math.round(median(native))} runs/s`);
  console.log(`  census.html, 2 workers      ${Math.round(median(page))} runs/s`);
  console.log(`  page / native               ${(median(page) / median(native)).toFixed(2)}` +
    ' (goal: at least 0.6)');

  // Start-up: from navigation to the first population drawn, and the bytes
  // the page fetched for it (the engine once, as the worker's share of the
  // census page's too).
  for (const address of ['index.html?seed=1', 'trace.html?seed=1&generations=100',
    'census.html?seeds=0:0&generations=0']) {
    const times = [];
    let bytes = 0;
    for (let i = 0; i < 5; ++i) {
      const tab = await web.browser.newPage();
      await tab.setCacheEnabled(false);
      const session = await tab.createCDPSession();
      await session.send('Network.enable');
      let size = 0;
      session.on('Network.loadingFinished', (event) => { size += event.encodedDataLength; });
      const began = performance.now();
      await tab.goto(`${web.origin}/${address}`);
      await tab.waitForSelector('body[data-ready], body[data-state="done"]');
      times.push(performance.now() - began);
      bytes = size;
      await tab.close();
    }
    console.log(`${address}: ready in ${Math.round(median(times))} ms (median of 5), ` +
      `${(bytes / 1024).toFixed(0)} KiB fetched`);
  }
} finally {
  await web.stop();
}
