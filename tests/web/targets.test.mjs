// Every control of every page is big enough for a finger on a phone: at
// 390 px, each button, field, list, disclosure, checkbox (with its label)
// and link that acts as a button has a box of 44 × 44 CSS pixels at least.
// The window's own frame keeps its look, its START as the window draws it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pagesForTheseTests, viewports } from './harness.mjs';

const web = pagesForTheseTests((seen) => assert.ok(seen.length > 0, 'the watch saw the pages load'));

const [, phone] = viewports.find(([name]) => name.includes('390'));

// Each page in the states a user finds it in: before and after a census,
// with every disclosure open, so that the fields inside are measured too.
const pages = [
  ['index.html?seed=12345', 'body[data-ready]'],
  ['trace.html?seed=135&generations=30', 'body[data-state="done"]'],
  ['trace.html?seed=135&generations=30&parents=99', 'body[data-state="refused"]'],
  ['generation.html?seed=135&generation=8', 'body[data-state="done"]'],
  ['census.html', 'body[data-state="idle"]'],
  ['census.html?seeds=0:199&generations=100', 'body[data-state="done"]'],
  ['census.html?seeds=0:199&generations=100&compare-mutations=4', 'body[data-state="done"]'],
];

// The controls on the page smaller than 44 × 44, as "tag#id 'text' W×H". A
// link in running text, among words other than the dots that part a row of
// links, is no button: the rules on target sizes leave such links out.
function smallTargets() {
  const controls = document.querySelectorAll('a, button, input, select, textarea, summary');
  const small = [];
  let measured = 0;
  for (const control of controls) {
    if (!control.checkVisibility() || control.closest('.frame')) {
      continue;
    }
    if (control.tagName === 'A') {
      const words = [...control.parentElement.childNodes]
        .filter((node) => node.nodeType === Node.TEXT_NODE)
        .map((node) => node.textContent.replace(/[\s·]/g, '')).join('');
      if (words !== '') {
        continue;
      }
    }
    // A checkbox is hit through its label as well.
    const box = (/^(checkbox|radio)$/.test(control.type) && control.labels?.length
      ? control.labels[0] : control).getBoundingClientRect();
    ++measured;
    if (box.width < 44 || box.height < 44) {
      small.push(`${control.tagName.toLowerCase()}#${control.id} ` +
        `'${control.textContent.trim().slice(0, 30)}' ${box.width}×${box.height}`);
    }
  }
  return { measured, small };
}

for (const [address, ready] of pages) {
  test(`at 390 px every control of ${address} is 44 × 44 or more`, async () => {
    const page = await web.browser.newPage();
    await page.setViewport(phone);
    await page.goto(`${web.origin}/${address}`);
    await page.waitForSelector(ready, { timeout: 60000 });
    await page.$$eval('details', (all) => all.forEach((details) => { details.open = true; }));
    const { measured, small } = await page.evaluate(smallTargets);
    assert.ok(measured >= 3, `${measured} controls measured`);
    assert.deepEqual(small, []);
    await page.close();
  });
}
