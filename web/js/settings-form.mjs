// The settings of the search in a page's form: a labelled field for each
// setting the engine describes, with what the tools' help says of it, filled
// from the address and read back into one. The engine alone judges what is
// typed, when the page reads its address again.

import { sayLimits, t } from './i18n.mjs';

// What the tools' help says of a setting: their words in English, the
// same in the page's language, whose limits ("2 to 256") keep the tools'
// figures and names. The settings' own words are listed here as texts of
// the catalogue, since the engine hands them over.
const SettingAbout = () => [t('chromosomes in the population'),
  t('parents are drawn from the leading K rank positions'),
  t('the leading E rank positions are carried over unchanged'),
  t('mutation chances of each first child'), t('how each parent\'s rank position is drawn'),
  t('entrants of each tournament'), t('how the two children take the parents\' genes'),
  t('the chance that each gene of both children flips')];
function settingHelp({ help, about, onlyWith, onlyWithName, insteadOf, defaultText }) {
  const after = help.slice(about.length + 2);
  const limits = after.slice(0, after.search(/, only with --|, instead of --| \(default /));
  return `${t(about)}, ${sayLimits(limits)}` +
    (onlyWith ? t(', only with --{setting} {name}', { setting: onlyWith, name: onlyWithName })
      : '') +
    (insteadOf ? t(', instead of --{setting}', { setting: insteadOf }) : '') +
    t(' (default {value})', { value: defaultText });
}

// The field of a setting of that kind: a list of a choice's names (with an
// empty first entry where the field may stay empty), else a text field for
// a number.
function settingField(id, name, kind, names, mayBeEmpty) {
  const field = document.createElement(kind === 'choice' ? 'select' : 'input');
  field.id = id;
  field.name = name;
  if (kind === 'choice') {
    for (const choice of [...(mayBeEmpty ? [''] : []), ...names]) {
      field.append(new Option(choice, choice));
    }
    return field;
  }
  field.inputMode = kind === 'decimal' ? 'decimal' : 'numeric';
  return field;
}

// One set of fields, one per setting of `settings` (the engine's
// shapeSettings), in `container`: ids `${idPrefix}${name}`, address names
// `${namePrefix}${name}`. An optional set (the settings to compare with)
// starts empty, and an empty field stands for the other set's value; a
// field of the other kind holds the setting's default, which the address
// need not name.
export class SettingFields {
  #fields = new Map();
  #defaults = new Map();
  #optional;

  constructor(container, settings, { idPrefix, namePrefix = '', optional = false }) {
    this.#optional = optional;
    for (const setting of settings) {
      const { name, kind, names, defaultText } = setting;
      const id = `${idPrefix}${name}`;
      const box = document.createElement('div');
      box.className = 'field';
      const label = document.createElement('label');
      label.htmlFor = id;
      label.textContent = name;
      const field = settingField(id, `${namePrefix}${name}`, kind, names, optional);
      const hint = document.createElement('span');
      hint.className = 'hint';
      hint.id = `${id}-hint`;
      // An option's name (--mutations) is not broken at its dashes.
      settingHelp(setting).split(/(--[a-z-]+)/).forEach((part, i) => {
        if (i % 2 === 0) {
          hint.append(part);
        } else {
          const option = document.createElement('span');
          option.className = 'option';
          option.textContent = part;
          hint.append(option);
        }
      });
      field.setAttribute('aria-describedby', hint.id);
      box.append(label, field, hint);
      container.append(box);
      this.#fields.set(field.name, field);
      this.#defaults.set(field.name, optional ? '' : defaultText);
    }
  }

  // The address names of the fields.
  names() {
    return [...this.#fields.keys()];
  }

  // Shows what the address pairs ask for, a repeat's first value, and the
  // default for what they do not name.
  fill(pairs) {
    for (const [name, field] of this.#fields) {
      field.value = pairs.find(([n]) => n === name)?.[1] ?? this.#defaults.get(name);
    }
  }

  // Whether the address pairs name any of these settings.
  named(pairs) {
    return pairs.some(([name]) => this.#fields.has(name));
  }

  // The address pairs of the settings given: of a set of the other kind,
  // those that are not the default.
  pairs() {
    return [...this.#fields].filter(([name, field]) => field.value !== this.#defaults.get(name))
      .map(([name, field]) => [name, field.value]);
  }
}
