// The pages in their reader's language: the catalogues complete and their
// plurals as the pages choose them, the language taken from the address,
// the chooser and the browser, and what a page then shows, its refusals
// included.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { Languages, PluralForms, chooseLanguage, pluralIndex } from '../../web/js/i18n-rules.mjs';
import { pagesForTheseTests } from './harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const run = promisify(execFile);
const web = pagesForTheseTests((seen) => assert.ok(seen.length > 0, 'the watch saw the pages load'));

// Debian's own Python, which has the gettext module that the build uses.
const python = process.env.GAPEAKS_PYTHON ?? '/usr/bin/python3';

test('every message of the pages is translated in every catalogue, its placeholders kept',
  async () => {
    // check.py says each missing, fuzzy or empty translation and each lost
    // placeholder on a line of its own, and fails.
    const { stderr } = await run(python, [path.join(root, 'web/po/check.py')])
      .catch((error) => assert.fail(`web/po/check.py:\n${error.stderr}`));
    assert.equal(stderr, '');
  });

test('the plural form the page chooses is the one each catalogue\'s Plural-Forms gives',
  async () => {
    const { stdout } = await run(python, [path.join(root, 'web/po/check.py'), '--plurals']);
    const expected = JSON.parse(stdout);
    assert.deepEqual(Object.keys(expected).sort(), Languages.filter((l) => l !== 'en').sort());
    for (const [language, forms] of Object.entries(expected)) {
      const chosen = forms.map((_, n) => pluralIndex(language, n));
      const wrong = chosen.flatMap((form, n) => (form === forms[n] ? [] : [n]));
      assert.deepEqual(wrong, [], `${language}: the numbers whose form differs`);
      assert.equal(new Set(forms).size, new Set(Object.values(PluralForms[language])).size,
        `${language}: as many forms as its catalogue has`);
    }
  });

test('the language is the address\'s, else the chooser\'s, else the browser\'s, else English',
  () => {
    const cases = [
      [{ address: 'ru', stored: 'de', browser: ['fr-FR'] }, 'ru'],
      [{ address: 'xx', stored: 'de', browser: ['fr-FR'] }, 'de'],
      [{ address: null, stored: null, browser: ['nl-NL', 'pt-BR', 'fr'] }, 'pt'],
      [{ address: null, stored: 'zh-CN', browser: ['zh-Hans-CN'] }, 'zh'],
      [{ address: 'RU', stored: null, browser: ['ar', 'ja'] }, 'en'],
      [{ address: null, stored: null, browser: [] }, 'en'],
    ];
    for (const [given, language] of cases) {
      assert.equal(chooseLanguage(given), language, JSON.stringify(given));
    }
  });

// The catalogue's English texts without placeholders, which a page in
// another language must not show.
async function englishTexts() {
  const template = await readFile(path.join(root, 'web/po/gapeaks-web.pot'), 'utf8');
  const texts = [...template.matchAll(/^msgid "(.+)"$/gm)].map((m) => JSON.parse(`"${m[1]}"`));
  return texts.filter((text) => !text.includes('{') && text.length > 3);
}

const pageText = (page) => page.evaluate(() => {
  // What a reader sees or hears: the visible text and the text alternatives.
  const alternatives = [...document.querySelectorAll('[aria-label]')]
    .map((element) => element.getAttribute('aria-label'));
  return [document.body.innerText, ...alternatives].join('\n');
});

for (const [how, address, options, language, step] of [
  ['lang=ru', 'index.html?seed=12&lang=ru', {}, 'ru', 'Шаг'],
  ['lang=zh', 'index.html?seed=12&lang=zh', {}, 'zh-Hans', '单步'],
  ['the browser\'s language', 'index.html?seed=12', { language: 'de-DE' }, 'de', 'Schritt'],
]) {
  test(`the window's page by ${how} speaks ${language} and shows no English of the catalogue`,
    async () => {
      const page = await web.open(address, options);
      await page.waitForSelector('body[data-ready]');
      assert.equal(await page.evaluate(() => document.documentElement.lang), language);
      assert.equal(await page.$eval('#step', (e) => e.textContent), step);
      const shown = await pageText(page);
      // German keeps a few words as English has them ("Fitness", "Generation",
      // "Start"), and the legend names the frame's fixed "Pause" as it is.
      const english = (await englishTexts()).filter((text) => text !== 'Pause' &&
        (language !== 'de' || !['Generation', 'Population', 'Start'].includes(text)));
      assert.deepEqual(english.filter((text) => shown.includes(text)), []);
      // The fixed captions of the frame stay as they are.
      for (const [id, fixed] of [['Button1', 'START'], ['Label1', 'Эпоха'], ['Label4', 'maximum']]) {
        assert.equal(await page.$eval(`#${id}`, (e) => e.textContent), fixed);
      }
      // Links to the other pages keep a language the address chose.
      const links = await page.$$eval('a[href$=".html"], a[href*=".html?"]',
        (all) => all.map((a) => a.getAttribute('href')));
      assert.ok(links.length > 0);
      for (const link of links) {
        const lang = new URL(link, 'http://x/').searchParams.get('lang');
        assert.equal(lang, address.includes('lang=') ? language.slice(0, 2) : null, link);
      }
      await page.close();
    });
}

test('a bad address is refused in the page\'s language, by the name of the parameter typed',
  async () => {
    const cases = [
      ['index.html?seed=-1&lang=ru', '#window-error',
        'seed: \'-1\' — не десятичное целое число от 0 до 4294967295'],
      ['trace.html?seed=5&generations=1000001&lang=ru', '#trace-error',
        'generations: \'1000001\' — не десятичное целое число от 0 до 1000000'],
      ['index.html?seed=1&seed=2&lang=zh', '#window-error', 'seed：给出了不止一次'],
      ['generation.html?seed=1&generation=0&lang=ru', '#generation-error',
        'generation: \'0\' — не десятичное целое число от 1 до 1000000'],
      ['census.html?seeds=0:9&Workers=2&lang=de', '#census-error',
        'unbekannter Parameter \'Workers\''],
      ['census.html?seeds=9:3&lang=ru', '#census-error', 'seeds: FIRST 9 больше, чем LAST 3'],
      ['census.html?seeds=0:9&targets=1,1.0&lang=ru', '#census-error',
        'targets: \'1.0\' — снова цель \'1\''],
      ['census.html?seeds=0:x&lang=fr', '#census-error',
        'seeds : LAST \'x\' n\'est pas un entier décimal de 0 à 4294967295'],
      ['index.html?selection=best&lang=zh', '#window-error',
        'selection：\'best\' 不是 uniform, tournament, ranking, roulette 之一'],
      ['index.html?population-size=20&lang=ru', '#window-error', 'parents: значение по ' +
        'умолчанию 25 больше размера популяции 20; укажите parents от 1 до 20'],
      ['index.html?tournament-size=4&lang=de', '#window-error',
        'tournament-size: 4 gilt nur mit selection tournament'],
      ['trace.html?mutation-rate=5&lang=ru', '#trace-error', 'mutation-rate: \'5\' — не число ' +
        'от 0 до 1, не больше 3 знаков после точки'],
      ['census.html?seeds=0:9&diversity=1&compare-mutations=4&lang=ru', '#census-error',
        'diversity нельзя сочетать с compare-...: сравнение считает только приспособленность 1'],
      ['index.html?lang=xx', '#window-error',
        'lang: \'xx\' is not one of en, ru, de, es, fr, pt, zh'],
    ];
    for (const [address, selector, message] of cases) {
      const page = await web.open(address);
      await page.waitForSelector('body[data-state="refused"]');
      assert.equal(await page.$eval(selector, (e) => e.textContent), message, address);
      await page.close();
    }
  });

test('the chooser keeps its choice for the pages opened after it', async () => {
  const page = await web.open('index.html?seed=12', { language: 'en-US' });
  await page.waitForSelector('body[data-ready]');
  assert.equal(await page.$eval('#step', (e) => e.textContent), 'Step');
  await Promise.all([page.waitForNavigation(), page.select('#language', 'fr')]);
  await page.waitForSelector('body[data-ready]');
  assert.equal(new URL(page.url()).searchParams.get('lang'), 'fr');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'fr');
  await page.goto(`${web.origin}/trace.html?seed=3&generations=2`);
  await page.waitForSelector('body[data-state="done"]');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'fr');
  await page.evaluate(() => localStorage.clear());
  await page.close();
});

test('the trace\'s picture says its run in the page\'s language', async () => {
  const page = await web.open('trace.html?seed=64&generations=50&lang=ru');
  await page.waitForSelector('body[data-state="done"]');
  assert.equal(await page.$eval('#trace-picture-text', (e) => e.textContent),
    'Прогон из зерна 64 не достигает приспособленности 1 за 50 поколений; застрял на пике ' +
    'около 0,1, приспособленность 0,9981942722836109. Его лучшая всё время стоит около 0,1.');
  await page.goto(`${web.origin}/trace.html?seed=99805&generations=300&lang=ru`);
  await page.waitForSelector('body[data-state="done"]');
  assert.equal(await page.$eval('#trace-picture-text', (e) => e.textContent),
    'Прогон из зерна 99805 достигает приспособленности 1 в поколении 96. Его лучшая стоит около ' +
    '0,1 в поколении 0, около 0,7 с поколения 7 и около 0,5 с 96.');
  const legends = await page.$eval('#trace-picture',
    (canvas) => JSON.parse(canvas.picture.json).panels[1].pieces.map((p) => p.legend));
  assert.ok(legends.includes('peak 0.5 (fitness 1)'), 'the engine hands over its own words');
  await page.close();
});

test('the trace\'s diversity is told in the page\'s language after the best\'s moves',
  async () => {
    const page = await web.open('trace.html?seed=64&diversity=1&lang=ru');
    await page.waitForSelector('body[data-state="done"]');
    assert.equal(await page.$eval('#trace-picture-text', (e) => e.textContent),
      'Прогон из зерна 64 не достигает приспособленности 1 за 100 поколений; застрял на пике ' +
      'около 0,1, приспособленность 0,9981942722836109. Его лучшая всё время стоит около 0,1. ' +
      'Популяция содержит 12 значений начиная с поколения 100; 34 из её 50 строк — копии ' +
      'лучшей; две строки различаются в среднем на 0,8408163265306122 гена.');
    await page.close();
  });

test('the generation page tells where the best came from in the page\'s language', async () => {
  const page = await web.open('generation.html?seed=135&generation=20&lang=ru');
  await page.waitForSelector('body[data-state="done"]');
  assert.equal(await page.$eval('#ancestry-heading', (e) => e.textContent),
    'Откуда взялась лучшая');
  assert.match(await page.$eval('#ancestry-legend', (e) => e.textContent),
    /^Лучшая хромосома поколения 20, её родители в поколении 19, их родители в поколении 18 и так далее назад до поколения 8, на 12 поколений назад\. /);
  const items = await page.$$eval('#ancestry > li', (all) => all.map((li) => li.innerText));
  assert.match(items[0], /^Поколение 20: лучшая\nместо 1, строка 1: значение 128, x 0,5, приспособленность 1; несёт все гены лучшей\. Элита, перенесённая из поколения 19, где она — место 1\.$/);
  assert.ok(items.some((item) => item.includes('Поколение 15: 2 предка')), items.join('\n'));
  assert.ok(items.every((item) => !/\b(rank|holds|Made by|generation)\b/.test(item)), items.join('\n'));
  await page.close();
});

test('the census\'s picture says what it covers in the page\'s language', async () => {
  const page = await web.open('census.html?seeds=0:9&generations=10&lang=ru');
  await page.waitForSelector('body[data-state="done"]');
  const caption = await page.$eval('#census-picture-text', (e) => e.textContent);
  assert.match(caption, /^Прогонов: 10, зёрна с 0 по 9, по 10 поколений\. С приспособленностью 1: /);
  // With the diversity, its sentences come last, also for the runs stuck.
  await page.goto(`${web.origin}/census.html?seeds=0:99&generations=20&diversity=1&lang=ru`);
  await page.waitForSelector('body[data-state="done"]');
  const diversity = await page.$eval('#census-picture-text', (e) => e.textContent);
  assert.match(diversity, / Строки прогона содержат в среднем [\d,]+ различных значений в поколении 0, [\d,]+ в поколении 20; из них [\d,]+ — копии лучшей, затем [\d,]+\. Прогоны без приспособленности 1 заканчивают с [\d,]+ различными значениями и [\d,]+ копиями лучшей\.$/);
  await page.close();
});

test('the comparison\'s picture says its settings in the page\'s language', async () => {
  const page = await web.open('census.html?seeds=0:99&generations=20&compare-mutations=4&lang=ru');
  await page.waitForSelector('body[data-state="done"]');
  const caption = await page.$eval('#census-picture-text', (e) => e.textContent);
  assert.match(caption, new RegExp('^Прогоны с приспособленностью 1, зерно за зерном при двух ' +
    'настройках: зёрен: 100, с 0 по 99\\. С приспособленностью 1 к поколению 20: .* при первой ' +
    '\\(поиск окна\\), .* при второй \\(mutations 4\\); \\d+ только при первой, \\d+ только при ' +
    'второй\\.$'));
  await page.close();
});
