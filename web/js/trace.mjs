// One run as gapeaks-trace writes it, byte for byte: the engine writes the
// text, which this page shows and offers as a file, and the description of
// its picture, the tool's own, which the page draws.
import { addressPairs, sayProblem, startPage } from './page.mjs';
import { clearPicture, drawPicture, redrawOnNewWidth } from './picture.mjs';
import { windowLink } from './links.mjs';
import { SettingFields } from './settings-form.mjs';
import { problemText, t } from './i18n.mjs';

const $ = (id) => document.getElementById(id);
const form = $('trace-form');
const seedField = $('trace-seed');
const generationsField = $('trace-generations');
const diversityField = $('trace-diversity');
const error = $('trace-error');
const csv = $('csv');
const canvas = $('trace-picture');
const caption = $('trace-picture-text');
let download = null;
let redraw = null;

// Runs what the pairs ask for, or says what is wrong with them and runs
// nothing.
function run(engine, pairs) {
  const read = engine.readQuery('trace', pairs);
  sayProblem(error, read.problem ? problemText(read) : '');
  if (read.problem) {
    csv.textContent = '';
    clearPicture(canvas, caption);
    redraw = null;
    $('trace-actions').hidden = true;
    $('trace-table').hidden = true;
    document.body.dataset.state = 'refused';
    return;
  }
  const { generations } = read.values;
  const seed = read.values.seed ?? engine.clockSeed();
  seedField.value = String(seed);
  diversityField.checked = read.values.diversity === 1;
  const text = engine.trace(seed, generations, read.values);
  csv.textContent = text;
  redraw = () => drawPicture(canvas, caption, engine.tracePicture());
  redraw();
  if (download) {
    URL.revokeObjectURL(download);
  }
  download = URL.createObjectURL(new Blob([text], { type: 'text/csv' }));
  const link = $('trace-download');
  link.href = download;
  link.download = `gapeaks-trace-${seed}-${generations}.csv`;
  $('trace-watch').href = windowLink(seed, read.values);
  $('trace-actions').hidden = false;
  $('trace-table').hidden = false;
  document.body.dataset.state = 'done';
}

startPage(error, (engine) => {
  const { maxSeed, maxTraceGenerations, defaultGenerations } = engine.settings;
  $('trace-seed-limits').textContent = t('(0 to {max})', { max: maxSeed });
  $('trace-generations-limits').textContent = t('(0 to {max})', { max: maxTraceGenerations });
  const settings = new SettingFields($('trace-settings'), engine.settings.shapeSettings,
    { idPrefix: 'trace-' });

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    // The form's fields in place of the address's, the rest kept; of the
    // settings only those that are not the window's; diversity only when
    // asked for, as the tool's flag.
    const named = new Set(['seed', 'generations', 'diversity', ...settings.names()]);
    const pairs = [['seed', seedField.value], ['generations', generationsField.value],
      ...(diversityField.checked ? [['diversity', '1']] : []),
      ...settings.pairs(), ...addressPairs().filter(([name]) => !named.has(name))];
    const address = new URL(location.href);
    address.search = new URLSearchParams(pairs).toString();
    history.pushState(null, '', address);
    run(engine, pairs);
  });

  // The picture follows the page's width.
  redrawOnNewWidth(() => redraw?.());

  // From the address as typed; without a seed, the clock's, as the tool
  // takes it. The fields show what was asked for, a repeat's first value.
  const pairs = addressPairs();
  const first = (name, fallback) => pairs.find(([n]) => n === name)?.[1] ?? fallback;
  seedField.value = first('seed', '');
  generationsField.value = first('generations', String(defaultGenerations));
  diversityField.checked = first('diversity', '0') === '1';
  settings.fill(pairs);
  $('trace-settings-box').open = settings.named(pairs);
  run(engine, pairs);
});
