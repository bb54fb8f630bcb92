// What the pages' languages are and how their catalogues are read, with
// nothing of the page: the browser tests import it as the pages do.

// The languages of the pages, as lang= names them, English first: the
// texts of the pages are English, and each other language has a catalogue
// (web/po/<language>.po) turned into <language>.json at build time.
export const Languages = ['en', 'ru', 'de', 'es', 'fr', 'pt', 'zh'];

// Each language's name in itself, for the chooser.
export const LanguageNames = {
  en: 'English', ru: 'Русский', de: 'Deutsch', es: 'Español', fr: 'Français',
  pt: 'Português', zh: '中文（简体）',
};

// The form of a plural that a catalogue gives for each CLDR category, as
// Intl.PluralRules names them: the index into msgstr[...] that the .po's
// Plural-Forms expression gives for the same number (a test checks both for
// every n from 0 to 1000).
export const PluralForms = {
  en: { one: 0, other: 1 },
  de: { one: 0, other: 1 },
  es: { one: 0, many: 1, other: 1 },
  fr: { one: 0, many: 1, other: 1 },
  pt: { one: 0, many: 1, other: 1 },
  ru: { one: 0, few: 1, many: 2, other: 2 },
  zh: { other: 0 },
};

// The language of `tag` ("de-DE", "zh-Hans-CN", "pt-BR") among the pages',
// or null.
export function knownLanguage(tag) {
  const language = String(tag ?? '').toLowerCase().split(/[-_]/)[0];
  return Languages.includes(language) ? language : null;
}

// The page's language: the address's lang= first, then the chooser's stored
// choice, then the browser's languages in their order, then English.
export function chooseLanguage({ address, stored, browser = [] }) {
  // The address and the chooser name a language exactly, as lang= does.
  for (const chosen of [address, stored]) {
    if (Languages.includes(chosen)) {
      return chosen;
    }
  }
  for (const tag of browser) {
    const language = knownLanguage(tag);
    if (language) {
      return language;
    }
  }
  return 'en';
}

// The index of the plural form for n in `language`'s catalogue.
export function pluralIndex(language, n) {
  const category = new Intl.PluralRules(language).select(n);
  const forms = PluralForms[language];
  return forms[category] ?? forms.other;
}

// A message's text with its placeholders {name} replaced by args[name]; a
// placeholder without an argument stays as it is.
export function fill(text, args = {}) {
  return text.replace(/\{([a-zA-Z0-9_]+)\}/g,
    (whole, name) => (Object.hasOwn(args, name) ? String(args[name]) : whole));
}

// The placeholders of a message's text, sorted.
export function placeholders(text) {
  return [...text.matchAll(/\{([a-zA-Z0-9_]+)\}/g)].map((m) => m[1]).sort();
}
