// The desktop window in a page: the same run for the same seed, one
// generation a second while it runs. Every number comes from the engine.
// Below the window, what a lesson needs besides: a step at a time, another
// speed, a jump to any generation, the run's state in words, and a link to
// how the generation shown was made.
import { Announcer } from './announce.mjs';
import { decimalSeparator } from './engine.mjs';
import { languagePairs, numberLanguage, problemText, t, tn } from './i18n.mjs';
import { readSeededAddress, startPage } from './page.mjs';
import { WindowChart } from './window-chart.mjs';

const $ = (id) => document.getElementById(id);
const error = $('window-error');

// On a screen narrower than the window, the window is scaled down as a
// whole, so that it keeps its look and the page never scrolls sideways.
const fit = $('window-fit');
const frame = fit.firstElementChild;
function fitWindow() {
  const scale = Math.min(1, fit.clientWidth / frame.offsetWidth);
  frame.style.transform = scale < 1 ? `scale(${scale})` : '';
  fit.style.height = scale < 1 ? `${frame.offsetHeight * scale}px` : '';
}
new ResizeObserver(fitWindow).observe(fit);
fitWindow();

startPage(error, (engine) => {
  // The address as typed: a bad seed is said, and nothing runs.
  const address = readSeededAddress(engine, 'window', error);
  if (!address) {
    return;
  }
  const { values, seed, variant } = address;
  const query = (pairs) => new URLSearchParams([...pairs, ...variant, ...languagePairs()])
    .toString();

  const button = $('Button1');
  const label2 = $('Label2');
  const label3 = $('Label3');
  const step = $('step');
  const speed = $('speed');
  const gotoField = $('goto');
  const gotoError = $('goto-error');
  const chart1 = new WindowChart(engine, $('Chart1'), 1, 'Begin');
  const chart2 = new WindowChart(engine, $('Chart2'), 2, 'Finish');
  for (const chart of [chart1, chart2]) {
    chart.canvas.title = engine.seedLine(seed, values);
  }
  $('trace-link').href = `trace.html?${query([['seed', seed]])}`;
  document.body.dataset.seed = String(seed);
  const tick = engine.settings.windowTickMilliseconds;
  for (const option of speed.options) {
    const perSecond = Number(option.value) * 1000 / tick;
    option.textContent = tn('{n} generation a second', '{n} generations a second', perSecond);
  }
  const announcer = new Announcer($('run-announcer'));
  const size = engine.setting(values.shape, 'population-size');

  // Activation: the first population on the curve, the count at 0.
  engine.runStart(seed, values);
  const curve = engine.curve();
  chart1.show(engine.runPopulation(), curve, decimalSeparator(numberLanguage()));
  const beginBest = engine.runBestText(decimalSeparator(numberLanguage()));

  // The charts in words, and the link to how the generation shown was made.
  const describe = (generation, best) => {
    chart1.canvas.setAttribute('aria-label', tn('Begin: the first population, {n} ' +
      'chromosome as a red dot on the fitness curve, in green, for x from 0 to 1; best ' +
      'fitness {best}.', 'Begin: the first population, {n} chromosomes as red dots on the ' +
      'fitness curve, in green, for x from 0 to 1; best fitness {best}.', size,
    { best: beginBest }));
    chart2.canvas.setAttribute('aria-label', generation === 0
      ? t('Finish: empty until the run has made its first generation.')
      : tn('Finish: generation {generation}, {n} chromosome as a red dot on the fitness ' +
        'curve, in green, for x from 0 to 1; best fitness {best}.', 'Finish: generation ' +
        '{generation}, {n} chromosomes as red dots on the fitness curve, in green, for x from ' +
        '0 to 1; best fitness {best}.', size, { generation, best }));
    const link = $('generation-link');
    link.href = `generation.html?${query([['seed', seed], ['generation', Math.max(1, generation)]])}`;
    link.textContent = generation === 0 ? t('How generation 1 is made')
      : t('How generation {generation} was made', { generation });
  };

  // The population's values row by row, as gapeaks-trace --population
  // writes them, the copies of the best marked.
  const showValues = (values, bestValue) => {
    const parts = [];
    let text = '';
    values.forEach((value, row) => {
      text += row > 0 ? ' ' : '';
      if (value !== bestValue) {
        text += String(value);
        return;
      }
      parts.push(text);
      text = '';
      const mark = document.createElement('mark');
      mark.textContent = String(value);
      parts.push(mark);
    });
    parts.push(text);
    $('population-values').replaceChildren(...parts);
  };

  // The run's state in words beside the window, readable on any screen: the
  // generation, the best fitness, how many values the population holds and
  // how many rows copy the best, as gapeaks-trace --diversity counts them,
  // and the population's values.
  const tell = (generation, best) => {
    const { distinct, bestCopies, best: bestValue } = engine.runDiversity();
    $('run-status').textContent = t('Generation {generation}, best fitness {best}; {values}, ' +
      '{copies}', {
      generation, best,
      values: tn('{n} distinct value', '{n} distinct values', distinct),
      copies: tn('{n} copy of the best', '{n} copies of the best', bestCopies),
    });
    $('population-summary').textContent = t('The values of generation {generation}, rows 1 ' +
      'to {size}; the best\'s copies, {value}, marked', { generation, size, value: bestValue });
    showValues([...engine.runValues()], bestValue);
    describe(generation, best);
  };

  // What the window shows of the run as it is now.
  const showRun = ({ announce }) => {
    const separator = decimalSeparator(numberLanguage());
    const generation = engine.runGeneration();
    const best = engine.runBestText(separator);
    const population = engine.runPopulation();
    if (generation === 0) {
      label3.textContent = '';
      chart2.clear(separator);
    } else {
      label3.textContent = best;
      chart2.show(population, curve, separator);
    }
    label2.textContent = String(generation);
    tell(generation, best);
    if (announce) {
      announcer.say(t('Generation {generation}, best fitness {best}', { generation, best }));
    }
  };
  chart2.clear(decimalSeparator(numberLanguage()));
  label2.textContent = '0';
  tell(0, beginBest);

  let running = false;
  let timer = 0;
  const interval = () => tick / Number(speed.value);
  const advance = () => {
    timer = 0;
    engine.runStep();
    showRun({ announce: true });
    timer = setTimeout(advance, interval());
  };
  // The window's START and the bar's Start, a finger's size on a phone, are
  // one control: either starts and pauses the run, and both say which.
  const start = $('start');
  const startOrPause = () => {
    running = !running;
    button.textContent = running ? 'Pause' : 'START';
    start.textContent = running ? t('Pause') : t('Start');
    step.disabled = running;
    if (running) {
      timer = setTimeout(advance, interval());
    } else {
      clearTimeout(timer);
      timer = 0;
    }
  };
  button.addEventListener('click', startOrPause);
  start.addEventListener('click', startOrPause);
  step.addEventListener('click', () => {
    engine.runStep();
    showRun({ announce: true });
  });
  // A new speed takes effect at once, from the generation shown.
  speed.addEventListener('change', () => {
    if (running) {
      clearTimeout(timer);
      timer = setTimeout(advance, interval());
    }
  });
  // Any generation, computed at once: onwards from the one shown, or from
  // the start again for an earlier one. The number is read as the pages read
  // theirs.
  $('goto-form').addEventListener('submit', (event) => {
    event.preventDefault();
    const asked = engine.readGeneration(gotoField.value, 0);
    gotoError.textContent = asked.problem ? problemText(asked) : '';
    gotoError.hidden = !asked.problem;
    if (asked.problem) {
      gotoField.focus();
      return;
    }
    if (asked.value < engine.runGeneration()) {
      engine.runStart(seed, values);
    }
    while (engine.runGeneration() < asked.value) {
      engine.runStep();
    }
    showRun({ announce: true });
  });
  // A change of language shows the numbers with its separator.
  window.addEventListener('languagechange', () => {
    chart1.draw(decimalSeparator(numberLanguage()));
    showRun({ announce: false });
  });
  for (const control of [button, start, step, speed, gotoField, $('goto-button')]) {
    control.disabled = false;
  }
  document.body.dataset.ready = 'true';
});
