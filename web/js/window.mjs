// The desktop window in a page: the same run for the same seed, one
// generation a second while it runs. Every number comes from the engine.
import { WindowChart } from './chart.mjs';
import { clockSeed, decimalSeparator, loadEngine, MaxSeed } from './engine.mjs';

const TickMilliseconds = 1000;

function seedFromAddress(engine) {
  const text = new URLSearchParams(location.search).get('seed');
  if (text !== null && engine.checkDecimal(text, MaxSeed) === '') {
    return Number(text);
  }
  return null;
}

async function start() {
  const engine = await loadEngine();
  let seed = seedFromAddress(engine);
  if (seed === null) {
    seed = clockSeed();
    // The address names the run, so that it can be shared and repeated.
    const address = new URL(location.href);
    address.searchParams.set('seed', String(seed));
    history.replaceState(null, '', address);
  }

  const button = document.getElementById('Button1');
  const label2 = document.getElementById('Label2');
  const label3 = document.getElementById('Label3');
  const nice = (raw) => engine.niceInterval(raw);
  const chart1 = new WindowChart(document.getElementById('Chart1'), 'Begin', 4, 4, nice);
  const chart2 = new WindowChart(document.getElementById('Chart2'), 'Finish', 3, 4, nice);
  for (const chart of [chart1, chart2]) {
    chart.canvas.title = `seed ${seed}`;
  }
  document.getElementById('trace-link').href = `trace.html?seed=${seed}&generations=100`;
  document.body.dataset.seed = String(seed);

  // Activation: the first population on the curve, the count at 0.
  engine.runStart(seed);
  const curve = engine.curve();
  chart1.show(engine.runPopulation(), curve, decimalSeparator());
  chart2.draw(decimalSeparator());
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
    timer = setTimeout(tick, TickMilliseconds);
  };
  button.addEventListener('click', () => {
    running = !running;
    button.textContent = running ? 'Pause' : 'START';
    if (running) {
      timer = setTimeout(tick, TickMilliseconds);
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
}

start().catch((error) => {
  document.body.dataset.error = String(error);
  throw error;
});
