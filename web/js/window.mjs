// The desktop window in a page: the same run for the same seed, one
// generation a second while it runs. Every number comes from the engine.
import { decimalSeparator } from './engine.mjs';
import { addressPairs, startPage } from './page.mjs';
import { WindowChart } from './window-chart.mjs';

const error = document.getElementById('window-error');

startPage(error, (engine) => {
  // The address as typed: a bad seed is said, and nothing runs.
  const read = engine.readQuery('window', addressPairs());
  if (read.problem) {
    error.textContent = read.problem;
    error.hidden = false;
    document.body.dataset.state = 'refused';
    return;
  }
  let seed = read.values.seed;
  if (seed === null) {
    seed = engine.clockSeed();
    // The address names the run, so that it can be shared and repeated.
    const address = new URL(location.href);
    address.searchParams.set('seed', String(seed));
    history.replaceState(null, '', address);
  }

  const button = document.getElementById('Button1');
  const label2 = document.getElementById('Label2');
  const label3 = document.getElementById('Label3');
  const chart1 = new WindowChart(engine, document.getElementById('Chart1'), 1, 'Begin');
  const chart2 = new WindowChart(engine, document.getElementById('Chart2'), 2, 'Finish');
  for (const chart of [chart1, chart2]) {
    chart.canvas.title = engine.seedLine(seed, read.values);
  }
  document.getElementById('trace-link').href = `trace.html?seed=${seed}`;
  document.body.dataset.seed = String(seed);

  // Activation: the first population on the curve, the count at 0.
  engine.runStart(seed, read.values);
  const curve = engine.curve();
  chart1.show(engine.runPopulation(), curve, decimalSeparator());
  chart2.clear(decimalSeparator());
  label2.textContent = '0';

  let running = false;
  let timer = 0;
  const tick = () => {
    timer = 0;
    engine.runStep();
    const separator = decimalSeparator();
    label3.textContent = engine.runBestText(separator);
    chart2.show(engine.runPopulation(), curve, separator);
    label2.textContent = String(engine.runGeneration());
    timer = setTimeout(tick, engine.settings.windowTickMilliseconds);
  };
  button.addEventListener('click', () => {
    running = !running;
    button.textContent = running ? 'Pause' : 'START';
    if (running) {
      timer = setTimeout(tick, engine.settings.windowTickMilliseconds);
    } else {
      clearTimeout(timer);
      timer = 0;
    }
  });
  // A change of language shows the numbers with its separator.
  window.addEventListener('languagechange', () => {
    const separator = decimalSeparator();
    if (engine.runGeneration() > 0) {
      label3.textContent = engine.runBestText(separator);
    }
    chart1.draw(separator);
    chart2.draw(separator);
  });
  button.disabled = false;
  document.body.dataset.ready = 'true';
});
