// One generation under the microscope: the step of a run that made it, as
// the engine watched it being made. The ranked population before it, every
// mating with its draws in the order taken, the ranked population after it,
// and those matings as gapeaks-trace --matings writes them. Every number
// comes from the engine; this page only lays them out.
import { Announcer } from './announce.mjs';
import { drawAxes, prepare } from './axes.mjs';
import { decimalSeparator } from './engine.mjs';
import { addressPairs, readSeededAddress, startPage } from './page.mjs';

const $ = (id) => document.getElementById(id);
const error = $('generation-error');
const Genes = [1, 2, 3, 4, 5, 6, 7, 8];

// Gene g (from 1) of a value: gene 1 is its lowest bit.
const gene = (value, g) => (value >> (g - 1)) & 1;
const positions = (count) => (count === 1 ? 'rank position 1' : `rank positions 1 to ${count}`);
const geneText = (value) => Genes.map((g) => gene(value, g)).join('');

// The ranked population as a table: each rank position's row, value, genes,
// x and fitness, and what it is to the step (`role`).
function rankingTable(table, ranking, texts, caption, role) {
  const rows = ranking.map(({ row, value }, i) => {
    const position = i + 1;
    const { text, kind } = role(position, row);
    return `<tr class="${kind}"><td>${position}</td><td>${row}</td><td>${value}</td>` +
      `<td class="genes-text narrow-hidden">${geneText(value)}</td>` +
      `<td class="narrow-hidden">${texts[value].x}</td>` +
      `<td>${texts[value].fitness}</td><td>${text}</td></tr>`;
  });
  table.innerHTML = `<caption>${caption}</caption><thead><tr><th scope="col">rank</th>` +
    '<th scope="col">row</th><th scope="col">value</th>' +
    '<th scope="col" class="narrow-hidden">genes 1→8</th><th scope="col" class="narrow-hidden">' +
    'x</th><th scope="col">fitness</th><th scope="col">role</th>' +
    `</tr></thead><tbody>${rows.join('')}</tbody>`;
}

// One mating: its draws in the order taken, its parents' genes, the cut,
// and the children with each gene's origin and the flipped genes marked.
function matingItem(mating, index, mutations) {
  const { row, a, b, parentA, parentB, cut, first, second, chances } = mating;
  const draws = [`a = ${a}`, `b = ${b}`, `j = ${cut}`, ...chances.map(({ coin, gene: g }, c) =>
    `chance ${c + 1}: coin ${coin}, ${g === null ? 'no flip' : `flips gene ${g}`}`)];
  // How often each gene of the first child was flipped, in the order drawn.
  const flips = Genes.map((g) => chances.filter((chance) => chance.gene === g).length);
  const cells = (value, origin) => Genes.map((g) => {
    const classes = ['gene'];
    let note = '';
    if (origin) {
      const from = origin(g);
      classes.push(`from-${from}`);
      note = ` from ${from}`;
    }
    if (g === cut) {
      classes.push('cut');
    }
    if (origin && origin.flipped && flips[g - 1] > 0) {
      classes.push('flipped');
      note += flips[g - 1] === 1 ? ', flipped' : `, flipped ${flips[g - 1]} times`;
    }
    const hidden = note ? `<span class="visually-hidden">${note}</span>` : '';
    return `<td class="${classes.join(' ')}">${gene(value, g)}${hidden}</td>`;
  }).join('');
  const firstOrigin = (g) => (g < cut ? 'a' : 'b');
  firstOrigin.flipped = true;
  const secondOrigin = (g) => (g < cut ? 'b' : 'a');
  const rowsText = second === null ? `row ${row}` : `rows ${row} and ${row + 1}`;
  const childRows = [
    `<tr class="child"><th scope="row">row ${row}, first child</th>${cells(first, firstOrigin)}` +
      `<td>${first}</td></tr>`,
  ];
  if (second !== null) {
    childRows.push(`<tr class="child"><th scope="row">row ${row + 1}, second child</th>` +
      `${cells(second, secondOrigin)}<td>${second}</td></tr>`);
  }
  const mutationNote = mutations > 0 ? '' : ' (no mutation chances)';
  return `<li class="mating" data-row="${row}"><h3>Mating ${index + 1}: ${rowsText}</h3>` +
    `<p class="draws"><span class="draws-label">Draws:</span> ` +
    `${draws.map((d) => `<span class="draw">${d}</span>`).join(' · ')}${mutationNote}</p>` +
    `<div class="table-box"><table class="genes"><caption class="visually-hidden">Mating ` +
    `${index + 1}: the parents' genes and the children's, cut before gene ${cut}</caption>` +
    `<thead><tr><th scope="col">gene</th>${Genes.map((g) => `<th scope="col"` +
      `${g === cut ? ' class="cut"' : ''}>${g}</th>`).join('')}<th scope="col">value</th></tr>` +
    `</thead><tbody><tr class="parent-a"><th scope="row">parent a: rank ${a}, row ` +
    `${parentA.row}</th>${cells(parentA.value)}<td>${parentA.value}</td></tr>` +
    `<tr class="parent-b"><th scope="row">parent b: rank ${b}, row ${parentB.row}</th>` +
    `${cells(parentB.value)}<td>${parentB.value}</td></tr>${childRows.join('')}</tbody></table>` +
    '</div></li>';
}

// The fitness curve with the population after the step, the best ringed, in
// the window's colours and with its axes fitted as the window fits them.
function drawChart(canvas, engine, look, curve, after, texts) {
  const { context, width, height } = prepare(canvas);
  context.fillStyle = '#fff';
  context.fillRect(0, 0, width, height);
  const area = { left: 40, top: 12, width: width - 40 - 16, height: height - 12 - 28 };
  const points = after.map(({ value }) => [Number(texts[value].x), Number(texts[value].fitness)]);
  const xs = [...points.map((p) => p[0]), ...curve.filter((_, i) => i % 2 === 0)];
  const ys = [...points.map((p) => p[1]), ...curve.filter((_, i) => i % 2 === 1)];
  const mx = look.pointer.horizontal + 1;
  const my = look.pointer.vertical + 1;
  const xAxis = engine.fitAxis(Math.min(...xs), Math.max(...xs), mx, mx, area.width,
    look.minTickSpacingX);
  const yAxis = engine.fitAxis(Math.min(...ys), Math.max(...ys), my, my, area.height,
    look.minTickSpacingY);
  const { toX, toY } = drawAxes(context, area, xAxis, yAxis, decimalSeparator());
  context.save();
  context.beginPath();
  context.rect(area.left, area.top, area.width, area.height);
  context.clip();
  context.strokeStyle = look.curve;
  context.beginPath();
  for (let i = 0; i < curve.length; i += 2) {
    context.lineTo(toX(curve[i]), toY(curve[i + 1]));
  }
  context.stroke();
  context.restore();
  context.fillStyle = look.points;
  for (const [x, y] of points) {
    context.beginPath();
    context.ellipse(toX(x), toY(y), look.pointer.horizontal, look.pointer.vertical, 0, 0,
      2 * Math.PI);
    context.fill();
  }
  // The best, rank position 1, ringed.
  const [bx, by] = points[0];
  context.strokeStyle = '#000';
  context.lineWidth = 2;
  context.beginPath();
  context.arc(toX(bx), toY(by), look.pointer.horizontal + 6, 0, 2 * Math.PI);
  context.stroke();
}

startPage(error, (engine) => {
  const address = readSeededAddress(engine, 'generation', error);
  if (!address) {
    return;
  }
  const { values, seed, variant } = address;
  const query = (pairs) => new URLSearchParams([...pairs, ...variant]).toString();
  const last = engine.settings.maxTraceGenerations;
  const texts = engine.valueTexts();
  const curve = engine.curve();
  const look = engine.viewLook();
  const announcer = new Announcer($('generation-announcer'));
  const field = $('generation-field');
  const canvas = $('generation-chart');
  const seedLine = engine.seedLine(seed, values);
  // The sizes of the step this page explains.
  const [size, parents, elites, mutations] = ['population-size', 'parents', 'elites', 'mutations']
    .map((name) => engine.setting(values.shape, name));
  let shown = null;
  let download = null;

  $('generation-run').textContent = `The run of ${seedLine}: ${size} chromosomes, parents ` +
    `drawn from the leading ${parents} rank positions, ${elites} ` +
    `${elites === 1 ? 'elite' : 'elites'}, ${mutations} mutation ` +
    `${mutations === 1 ? 'chance' : 'chances'} for each first child.`;
  $('before-legend').innerHTML = '<span class="swatch pool"></span> the parent pool, ' +
    `${positions(parents)} · ${elites > 0 ? '<span class="swatch elite"></span> the elites, ' +
      `${positions(elites)}, carried over unchanged` : 'no elites'}. Gene 1 is the lowest bit ` +
    'of the value; x is the value / 256.';
  $('window-link').href = `index.html?${query([['seed', seed]])}`;

  const addressOf = (generation) => {
    const address = new URL(location.href);
    address.searchParams.set('generation', String(generation));
    return address;
  };
  const setStep = (link, generation) => {
    if (generation >= 1 && generation <= last) {
      link.href = addressOf(generation).href;
      link.removeAttribute('aria-disabled');
      link.dataset.generation = String(generation);
    } else {
      link.removeAttribute('href');
      link.setAttribute('aria-disabled', 'true');
      delete link.dataset.generation;
    }
  };

  function show(generation) {
    const view = engine.viewGeneration(seed, generation, values);
    const csv = engine.viewMatingsCsv();
    shown = { generation, view };
    document.title = `gapeaks: generation ${generation}, ${seedLine}`;
    $('generation-number').textContent = String(generation);
    document.querySelectorAll('.previous-number').forEach((e) => {
      e.textContent = String(generation - 1);
    });
    document.querySelectorAll('.this-number').forEach((e) => {
      e.textContent = String(generation);
    });
    field.value = String(generation);
    $('generation-view').hidden = false;
    const carried = elites === 0 ? 'No chromosome is carried over unchanged. '
      : `${elites === 1 ? 'Row 1' : `Rows 1 to ${elites}`} of generation ${generation} ` +
        `${elites === 1 ? 'is the chromosome' : 'are the chromosomes'} at ${positions(elites)} ` +
        `of generation ${generation - 1}. `;
    const count = view.matings.length;
    const rows = count === 1 ? `row ${elites + 1}`
      : `rows ${elites + 1}, ${elites + 3}, … up to ${size}`;
    const matings = count === 0 ? 'There is no mating. '
      : `${count} ${count === 1 ? 'mating fills' : 'matings fill'} ${rows}, two rows each (the ` +
        'last one a single row when the rows left are odd). ';
    $('generation-rules').textContent = `${carried}${matings}Then the new population is ` +
      'ranked: by fitness, highest first, and among equal fitness the higher row number first.';

    rankingTable($('before'), view.before, texts,
      `Generation ${generation - 1}, ranked, best first`, (position) => {
        const roles = [];
        if (position <= elites) {
          roles.push('elite');
        }
        if (position <= parents) {
          roles.push('parent pool');
        }
        const kind = position <= elites ? 'elite' : position <= parents ? 'pool' : '';
        return { text: roles.join(', '), kind };
      });
    // Which mating made each row of the new population; the rest are elites.
    const madeBy = new Map();
    view.matings.forEach(({ row, second }, i) => {
      madeBy.set(row, `mating ${i + 1}, first child`);
      if (second !== null) {
        madeBy.set(row + 1, `mating ${i + 1}, second child`);
      }
    });
    rankingTable($('after'), view.after, texts, `Generation ${generation}, ranked, best first`,
      (position, row) => ({
        text: (position === 1 ? 'best; ' : '') + (madeBy.get(row) ?? `elite, from rank ${row}`),
        kind: position === 1 ? 'best' : '',
      }));
    $('matings').innerHTML = view.matings.map((m, i) => matingItem(m, i, mutations)).join('');

    const best = texts[view.after[0].value];
    canvas.setAttribute('aria-label', `The fitness curve, sin(5πx)⁶ for x from 0 to 1, with ` +
      `the ${size} chromosomes of generation ${generation} on it as red dots; the best, at ` +
      `rank position 1, is ringed: value ${view.after[0].value}, x = ${best.x}, fitness ` +
      `${best.fitness}.`);
    drawChart(canvas, engine, look, curve, view.after, texts);

    $('matings-csv').textContent = csv;
    if (download) {
      URL.revokeObjectURL(download);
    }
    download = URL.createObjectURL(new Blob([csv], { type: 'text/csv' }));
    const link = $('matings-download');
    link.href = download;
    link.download = `gapeaks-matings-${seed}-${generation}.csv`;
    $('trace-link').href = `trace.html?${query([['seed', seed], ['generations', generation]])}`;
    setStep($('previous'), generation - 1);
    setStep($('next'), generation + 1);
    document.body.dataset.generation = String(generation);
    document.body.dataset.state = 'done';
    announcer.say(`Generation ${generation}: best fitness ${best.fitness}`);
  }

  // To another generation of the same run, with its own address in the
  // history, so that Back returns to the one before.
  const go = (generation) => {
    error.hidden = true;
    history.pushState(null, '', addressOf(generation));
    show(generation);
  };
  for (const link of [$('previous'), $('next')]) {
    link.addEventListener('click', (event) => {
      if (event.button !== 0 || event.ctrlKey || event.metaKey || event.shiftKey ||
        event.altKey || !link.dataset.generation) {
        return;
      }
      event.preventDefault();
      go(Number(link.dataset.generation));
    });
  }
  document.addEventListener('keydown', (event) => {
    if (event.defaultPrevented || event.ctrlKey || event.metaKey || event.altKey ||
      event.shiftKey || event.target.closest('input, select, textarea, [contenteditable]')) {
      return;
    }
    const link = { ArrowLeft: $('previous'), ArrowRight: $('next') }[event.key];
    if (link?.dataset.generation) {
      event.preventDefault();
      go(Number(link.dataset.generation));
    }
  });
  // The field is read as the address is, by the tools' rules.
  $('generation-form').addEventListener('submit', (event) => {
    event.preventDefault();
    const pairs = [...new URLSearchParams(addressOf(0).search)]
      .map(([name, value]) => [name, name === 'generation' ? field.value : value]);
    const asked = engine.readQuery('generation', pairs);
    if (asked.problem) {
      error.textContent = asked.problem;
      error.hidden = false;
      field.focus();
      return;
    }
    go(asked.values.generation);
  });
  window.addEventListener('popstate', () => {
    const again = engine.readQuery('generation', addressPairs());
    if (!again.problem) {
      error.hidden = true;
      show(again.values.generation);
    }
  });
  new ResizeObserver(() => {
    if (shown) {
      drawChart(canvas, engine, look, curve, shown.view.after, texts);
    }
  }).observe(canvas);

  show(values.generation);
});
