// The page in its reader's language: the language chosen (the address's
// lang=, the chooser's stored choice, the browser's languages, English),
// its catalogue loaded before the page's own script runs, the page's fixed
// texts translated, and t() and tn() for the texts the scripts write.
//
// A text of the page is its English, as the HTML or the script has it: a
// fixed text is marked data-i18n (its text; data-i18n="html" its markup,
// for a text with elements inside) and data-i18n-attr="aria-label title"
// (those attributes); a script's is a call of t or tn whose English is a
// quoted literal, or literals joined by +. Placeholders are {name}. web/po/extract.py collects them all into the catalogues'
// template.
import { LanguageNames, Languages, chooseLanguage, fill, knownLanguage, pluralIndex }
  from './i18n-rules.mjs';

const StoreKey = 'gapeaks-language';

function storedChoice() {
  try {
    return localStorage.getItem(StoreKey);
  } catch {
    return null;
  }
}

const addressLanguage = new URLSearchParams(location.search).get('lang');
const browserLanguages = navigator.languages?.length ? navigator.languages : [navigator.language];
export const language = chooseLanguage({ address: addressLanguage, stored: storedChoice(),
  browser: browserLanguages });
// Whether the reader chose the language, by the address or the chooser,
// rather than the browser's languages giving it.
const chosen = Languages.includes(addressLanguage) || Languages.includes(storedChoice());

// The language in which numbers are written: the page's when chosen, else
// the browser's own, as the window takes the user's regional settings.
export function numberLanguage() {
  if (chosen || knownLanguage(navigator.language) !== language) {
    return language;
  }
  return navigator.language;
}

// The catalogue: each English text's translation, a plural's forms as a
// list. English has none: its texts are the page's own.
let messages = {};
if (language !== 'en') {
  try {
    const response = await fetch(new URL(`../i18n/${language}.json`, import.meta.url));
    if (response.ok) {
      ({ messages } = await response.json());
    }
  } catch (error) {
    // Without its catalogue the page stays English, and says why on the
    // console.
    console.error(error);
  }
}

// The text in the page's language, its placeholders filled from args.
export function t(text, args = {}) {
  const translated = messages[text];
  return fill(typeof translated === 'string' && translated ? translated : text, args);
}

// The text of a count n: the singular's or the plural's form in English,
// the form the language's rules choose in another; {n} is n as the language
// writes numbers, unless args give it.
export function tn(singular, plural, n, args = {}) {
  const forms = messages[singular];
  const all = { n: formatNumber(n), ...args };
  if (Array.isArray(forms) && language !== 'en') {
    const form = forms[pluralIndex(language, n)];
    if (form) {
      return fill(form, all);
    }
  }
  return fill(n === 1 ? singular : plural, all);
}

// A whole number as the language writes it, without grouping, as the
// tools write theirs; other numbers as they come.
export function formatNumber(n) {
  return String(n);
}

// The decimals of a text written with the decimal separator of the
// language in which the page writes numbers ("0,5" in Russian); in English
// the text as the engine has it, the tools' own.
export function localDecimals(text) {
  if (language === 'en' || typeof text !== 'string') {
    return text;
  }
  let separator = '.';
  try {
    separator = new Intl.NumberFormat(numberLanguage()).formatToParts(1.5)
      .find((part) => part.type === 'decimal')?.value ?? '.';
  } catch {
    // A language the platform does not know writes its decimals as the
    // tools do.
  }
  return separator === '.' ? text : text.replace(/(\d)\.(\d)/g, `$1${separator}$2`);
}

// The engine's message ({ id, args }), in the tools' words in English.
// Each id's English is the engine's own text, its arguments {0}, {1}, …
const EngineMessages = {
  'not-decimal': () => t('{0}: {1} is not a decimal integer from {2} to {3}'),
  'given-more-than-once': () => t('{0}: given more than once'),
  'unknown-parameter': () => t('unknown parameter {0}'),
  'not-one-of': () => t('{0}: {1} is not one of {2}'),
  'not-a-number': (args) => fill(t('{0}: {1} is not a number from {2}'),
    { 2: sayLimits(args[2]) }),
  'not-seed-range': () => t('{0}: {1} is not of the form FIRST:LAST'),
  'seed-range-not-decimal': () => t('{0}: {1} {2} is not a decimal integer from {3} to {4}'),
  'seed-range-order': () => t('{0}: FIRST {1} is greater than LAST {2}'),
  'setting-more-than-population': (args) => fill(t('{0}: {1} {2} is more than the population ' +
    'size {3}; give {0} from {4} to {5}'), { 1: args[1] === 'the default' ? t('the default')
    : args[1].replace(/^the (.*)$/, (_, setting) => t('the {setting}', { setting })) }),
  'setting-not-in-range': () => t('{0}: {1} is not from {2} to {3}'),
  'target-not-fitness': () => t('{0}: {1} is not a fitness from 0 to 1, such as 0.999 (at most ' +
    '{2} digits after the point)'),
  'target-again': () => t('{0}: {1} is the target {2} again'),
  'setting-not-up-to-population': () => t('{0}: {1} is not from {2} to {3}, the population size'),
  'setting-only-with': () => t('{0}: {1} is taken only with {2} {3}'),
  'setting-instead-of': () => t('{0}: goes instead of {1}; give only one of them'),
  'targets-with-compare': () => t('targets cannot go with compare-...: a comparison counts ' +
    'fitness 1 only'),
  'diversity-with-compare': () => t('diversity cannot go with compare-...: a comparison ' +
    'counts fitness 1 only'),
};

// A problem of an address, as readQuery gives it: in English the engine's
// text byte for byte, in another language its message translated.
export function problemText(read) {
  const template = EngineMessages[read.message?.id];
  if (language === 'en' || !template) {
    return read.problem;
  }
  return fill(template(read.message.args),
    Object.fromEntries(read.message.args.map((arg, i) => [i, arg])));
}

// The limits of a setting as the tools' help gives them ("2 to 256", "1 to
// the population size", "0 to 1 with at most 3 decimals", "a, b or c"), in
// the page's language, their figures and names kept.
export function sayLimits(limits) {
  return limits.replace(/^(\S+) to (\S+)$/, (_, min, max) => t('{min} to {max}', { min, max }))
    .replace(/^(\S+) to the population size$/, (_, min) => t('{min} to the population size',
      { min }))
    .replace(/^(\S+) to (\S+) with at most (\d+) decimals$/, (_, min, max, places) =>
      t('{min} to {max} with at most {places} decimals', { min, max, places }))
    .replace(/ or (\S+)$/, (_, last) => t(' or {last}', { last }));
}

// The address `href` (of a page of this site) with the page's lang= when
// the address gave one, so that a link keeps the language chosen.
export function withLanguage(href) {
  if (!Languages.includes(addressLanguage)) {
    return href;
  }
  const url = new URL(href, location.href);
  if (url.origin !== location.origin || !/\.html$/.test(url.pathname)) {
    return href;
  }
  url.searchParams.set('lang', addressLanguage);
  return `${url.pathname.split('/').pop()}${url.search}${url.hash}`;
}

// The page's pairs for a link: [['lang', …]] when the address gave one.
export function languagePairs() {
  return Languages.includes(addressLanguage) ? [['lang', addressLanguage]] : [];
}

const collapse = (text) => text.replace(/\s+/g, ' ').trim();

// The fixed texts of the page (or of `root`) in its language.
export function translate(root = document) {
  if (language === 'en') {
    return;
  }
  for (const element of root.querySelectorAll('[data-i18n]')) {
    if (element.dataset.i18n === 'html') {
      element.innerHTML = t(collapse(element.innerHTML));
    } else {
      element.textContent = t(collapse(element.textContent));
    }
  }
  for (const element of root.querySelectorAll('[data-i18n-attr]')) {
    for (const name of element.dataset.i18nAttr.split(' ')) {
      if (element.hasAttribute(name)) {
        element.setAttribute(name, t(collapse(element.getAttribute(name))));
      }
    }
  }
}

// The chooser of the page's language: the choice is kept for the next
// visits and the page is opened again in it, the address's lang= with it.
function addChooser() {
  const box = document.createElement('p');
  box.className = 'language-chooser';
  const label = document.createElement('label');
  label.textContent = t('Language');
  const select = document.createElement('select');
  select.id = 'language';
  for (const code of Languages) {
    const option = new Option(LanguageNames[code], code, false, code === language);
    option.lang = code;
    select.append(option);
  }
  select.addEventListener('change', () => {
    try {
      localStorage.setItem(StoreKey, select.value);
    } catch {
      // Without storage the choice lasts as long as the address names it.
    }
    const address = new URL(location.href);
    address.searchParams.set('lang', select.value);
    location.assign(address);
  });
  label.append(' ', select);
  box.append(label);
  document.body.append(box);
}

document.documentElement.lang = language === 'zh' ? 'zh-Hans' : language;
translate();
for (const link of document.querySelectorAll('a[href]')) {
  link.setAttribute('href', withLanguage(link.getAttribute('href')));
}
addChooser();
