// One generation under the microscope: the step of a run that made it, as
// the engine watched it being made. The ranked population before it, every
// mating with its draws in the order taken, the ranked population after it,
// and those matings as gapeaks-trace --matings writes them. Every number
// comes from the engine; this page only lays them out.
import { Announcer } from './announce.mjs';
import { drawAxes, prepare } from './axes.mjs';
import { decimalSeparator } from './engine.mjs';
import { languagePairs, localDecimals, numberLanguage, problemText, t, tn } from './i18n.mjs';
import { addressPairs, readSeededAddress, startPage } from './page.mjs';

const $ = (id) => document.getElementById(id);
const error = $('generation-error');
const Genes = [1, 2, 3, 4, 5, 6, 7, 8];

// Gene g (from 1) of a value: gene 1 is its lowest bit.
const gene = (value, g) => (value >> (g - 1)) & 1;
const positions = (count) => (count === 1 ? t('rank position 1')
  : t('rank positions 1 to {count}', { count }));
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
  table.innerHTML = `<caption>${caption}</caption><thead><tr><th scope="col">${t('rank')}</th>` +
    `<th scope="col">${t('row')}</th><th scope="col">${t('value')}</th>` +
    `<th scope="col" class="narrow-hidden">${t('genes 1→8')}</th>` +
    '<th scope="col" class="narrow-hidden">x</th>' +
    `<th scope="col">${t('fitness')}</th><th scope="col">${t('role')}</th>` +
    `</tr></thead><tbody>${rows.join('')}</tbody>`;
}

// The genes set in a value's bits, gene 1 the lowest bit, as a list.
const genesIn = (bits) => Genes.filter((g) => gene(bits, g) === 1);
const listed = (numbers) => numbers.join(', ');

// The draws that chose one parent (`p`, 'a' or 'b'), in the order taken,
// and what they show of the selection at work.
function selectionDraws(mating, p, ops, wheel) {
  const position = mating[p];
  if (ops.selection === 'tournament') {
    const entrants = mating[`entrants${p.toUpperCase()}`];
    const shown = `<span class="entrants">${entrants.map((e, i) => `<span class="entrant` +
      `${e === position && entrants.indexOf(e) === i ? ' winner' : ''}">${e}</span>`)
      .join(' ')}</span>`;
    return { long: true, draw: t('{p} = {position} (entrants {entrants})',
      { p, position, entrants: listed(entrants) }), view:
      `<p class="tournament" data-parent="${p}">${t('Parent {p}\'s tournament: {entrants}; ' +
        'the best, rank {position}, wins.', { p, entrants: shown,
        position: `<strong>${position}</strong>` })}</p>` };
  }
  if (wheel) {
    const r = mating[`wheel${p.toUpperCase()}`];
    if (r === null) {
      return { draw: t('{p} = {position} (W = 0, drawn uniformly)', { p, position }), view:
        `<p class="wheel-draw" data-parent="${p}">${t('Parent {p}: every weight is 0 (W = 0), ' +
          'so rank {position} was drawn uniformly.', { p, position })}</p>` };
    }
    const to = wheel.sums[position - 1];
    const from = to - wheel.weights[position - 1];
    return { draw: `${p} = ${position} (r = ${r})`, r, view:
      `<p class="wheel-draw" data-parent="${p}">${t('Parent {p}: r = {r} of W = {total} stops ' +
        'the wheel at rank {position}, whose slice holds {from} to {to}.',
      { p, r, total: wheel.total, position, from, to: to - 1 })}</p>` };
  }
  return { draw: `${p} = ${position}` };
}

// The wheel of one mating: the pool's slices side by side, as wide as their
// weights, the two parents' slices marked and each draw r where it stopped.
function wheelBar(mating, wheel, draws) {
  if (wheel.total === 0) {
    return '';
  }
  const slices = wheel.weights.map((w, q) => {
    const marks = ['a', 'b'].filter((p) => mating[p] === q + 1).map((p) => ` pick-${p}`);
    return `<span class="slice${marks.join('')}" style="width:${100 * w / wheel.total}%" ` +
      `title="${t('rank {rank}: weight {weight}', { rank: q + 1, weight: w })}"></span>`;
  }).join('');
  const pointers = draws.filter((d) => d.r !== undefined).map((d, i) =>
    `<span class="pointer pointer-${i === 0 ? 'a' : 'b'}" style="left:` +
    `${100 * (d.r + 0.5) / wheel.total}%"></span>`).join('');
  return `<div class="wheel-bar" aria-hidden="true">${slices}${pointers}</div>`;
}

// One mating: its draws in the order taken, what each operator did with
// them, its parents' genes, and the children with each gene's origin and the
// flipped genes marked.
function matingItem(mating, index, ops, wheel) {
  const { row, parentA, parentB, cuts, fromB, first, second } = mating;
  const a = mating.a;
  const b = mating.b;
  const chosen = ['a', 'b'].map((p) => selectionDraws(mating, p, ops, wheel));
  const crossoverDraws = ops.crossover === 'uniform' ? [`m = ${cuts[0]}`]
    : cuts.map((c, i) => `${i === 0 ? 'j' : 'k'} = ${c}`);
  const rowTwo = second === null ? null : row + 1;
  const flipsText = (r, genes) => t('row {row}: {flips}', { row: r, flips: genes.length === 0
    ? t('no flip') : tn('flips gene {genes}', 'flips genes {genes}', genes.length,
      { genes: listed(genes) }) });
  const mutationDraws = ops.rate === null
    ? mating.chances.map(({ coin, gene: g }, c) => t('chance {chance}: coin {coin}, {flip}',
      { chance: c + 1, coin, flip: g === null ? t('no flip') : t('flips gene {gene}', { gene: g }) }))
    : [flipsText(row, mating.flips), ...(rowTwo === null ? []
      : [flipsText(rowTwo, mating.secondFlips)])];
  const draws = [...chosen.map((c) => c.draw), ...crossoverDraws, ...mutationDraws];
  // A tournament's draws name its entrants, and take more room.
  const longDraws = new Set(chosen.filter((c) => c.long).map((c) => c.draw));
  // The genes flipped on each child, each with how often, in the order drawn.
  const firstFlips = ops.rate === null
    ? mating.chances.map((chance) => chance.gene).filter((g) => g !== null) : mating.flips;
  const secondFlips = ops.rate === null ? [] : mating.secondFlips;
  // The columns with a cut before them: j, and k with two cuts.
  const cutGenes = ops.crossover === 'uniform' ? [] : cuts;
  const cells = (value, origin, flipped) => Genes.map((g) => {
    const classes = ['gene'];
    let note = '';
    if (origin) {
      const from = origin(g);
      classes.push(`from-${from}`);
      note = t(' from {parent}', { parent: from });
    }
    if (cutGenes.includes(g)) {
      classes.push('cut');
    }
    const times = flipped ? flipped.filter((f) => f === g).length : 0;
    if (times > 0) {
      classes.push('flipped');
      note += times === 1 ? t(', flipped') : t(', flipped {times} times', { times });
    }
    const hidden = note ? `<span class="visually-hidden">${note}</span>` : '';
    return `<td class="${classes.join(' ')}">${gene(value, g)}${hidden}</td>`;
  }).join('');
  const firstOrigin = (g) => (gene(fromB, g) === 1 ? 'b' : 'a');
  const secondOrigin = (g) => (gene(fromB, g) === 1 ? 'a' : 'b');
  const rowsText = second === null ? t('row {row}', { row })
    : t('rows {row} and {next}', { row, next: row + 1 });
  const childRows = [
    `<tr class="child"><th scope="row">${t('row {row}, first child', { row })}</th>` +
      `${cells(first, firstOrigin, firstFlips)}<td>${first}</td></tr>`,
  ];
  if (second !== null) {
    childRows.push(`<tr class="child"><th scope="row">${t('row {row}, second child',
      { row: row + 1 })}</th>` +
      `${cells(second, secondOrigin, secondFlips)}<td>${second}</td></tr>`);
  }
  const maskRow = ops.crossover !== 'uniform' ? ''
    : `<tr class="mask"><th scope="row">${t('mask m = {mask}', { mask: cuts[0] })}</th>${Genes.map((g) =>
      `<td class="bit from-${gene(fromB, g) === 1 ? 'b' : 'a'}">${gene(cuts[0], g)}</td>`)
      .join('')}<td></td></tr>`;
  const takes = genesIn(fromB).length === 0 ? t('no gene')
    : t('genes {genes}', { genes: listed(genesIn(fromB)) });
  const caption = {
    'one-point': () => t('cut before gene {gene}', { gene: cuts[0] }),
    'two-point': () => t('cuts j = {j} and k = {k}; the first child takes {genes} from b',
      { j: cuts[0], k: cuts[1], genes: takes }),
    uniform: () => t('mask m = {mask}; the first child takes {genes} from b',
      { mask: cuts[0], genes: takes }),
    none: () => t('no crossover: the first child copies a, the second b'),
  }[ops.crossover]();
  const mutationNote = ops.rate === null && ops.mutations === 0 ? t(' (no mutation chances)') : '';
  const flips = ops.rate === null ? '' : `${flipsText(row, mating.flips)}` +
    `${rowTwo === null ? '' : `; ${flipsText(rowTwo, mating.secondFlips)}`}`;
  const rateNote = ops.rate === null ? ''
    : `<p class="rate">${second === null
      ? t('Every gene of the child drew and flipped with the rate {rate}: {flips}.',
        { rate: ops.rateText, flips })
      : t('Every gene of both children drew and flipped with the rate {rate}: {flips}.',
        { rate: ops.rateText, flips })}</p>`;
  const operatorView = chosen.map((c) => c.view ?? '').join('') +
    (wheel ? wheelBar(mating, wheel, chosen) : '') + rateNote;
  const headings = Genes.map((g) => `<th scope="col"` +
    `${cutGenes.includes(g) ? ' class="cut"' : ''}>${g}</th>`).join('');
  return `<li class="mating" data-row="${row}"><h3>${t('Mating {number}: {rows}',
    { number: index + 1, rows: rowsText })}</h3>` +
    `<p class="draws"><span class="draws-label">${t('Draws:')}</span> ` +
    `${draws.map((d) => `<span class="draw${longDraws.has(d) ? ' long' : ''}">${d}</span>`)
      .join(' · ')}${mutationNote}</p>` +
    (operatorView ? `<div class="operators">${operatorView}</div>` : '') +
    `<div class="table-box"><table class="genes"><caption class="visually-hidden">` +
    `${t('Mating {number}: the parents\' genes and the children\'s, {caption}',
      { number: index + 1, caption })}</caption>` +
    `<thead><tr><th scope="col">${t('gene')}</th>${headings}<th scope="col">${t('value')}</th>` +
    `</tr></thead><tbody><tr class="parent-a"><th scope="row">${t('parent a: rank {rank}, ' +
      'row {row}', { rank: a, row: parentA.row })}</th>${cells(parentA.value)}` +
    `<td>${parentA.value}</td></tr>` +
    `<tr class="parent-b"><th scope="row">${t('parent b: rank {rank}, row {row}',
      { rank: b, row: parentB.row })}</th>` +
    `${cells(parentB.value)}<td>${parentB.value}</td></tr>${maskRow}${childRows.join('')}` +
    '</tbody></table></div></li>';
}

// Genes as a short list: "genes 1 to 4", "gene 7", "genes 1, 3 and 8".
function genesText(bits) {
  const genes = genesIn(bits);
  if (genes.length === 0) {
    return t('no gene');
  }
  if (genes.length === 1) {
    return t('gene {gene}', { gene: genes[0] });
  }
  const run = genes.every((g, i) => i === 0 || g === genes[i - 1] + 1);
  return run ? t('genes {first} to {last}', { first: genes[0], last: genes.at(-1) })
    : t('genes {genes} and {last}', { genes: genes.slice(0, -1).join(', '), last: genes.at(-1) });
}

// Where the best came from: a list per generation, the best's own first,
// each ancestor once with its value, x and fitness and how it was made,
// its parents linked to their places one generation further down, and each
// generation to its own view (`viewOf`; generation 0 was drawn and has
// none).
function ancestryList(list, tree, texts, ops, viewOf) {
  const nodeId = (g, position) => `ancestor-${g}-${position}`;
  const oldest = tree.generations.at(-1).generation;
  const rank = (position) => t('rank {position}', { position });
  const parentLink = (g, position) => (g >= oldest
    ? `<a href="#${nodeId(g, position)}">${rank(position)}</a>` : rank(position));
  list.innerHTML = tree.generations.map(({ generation: g, rows }) => {
    const items = rows.map((node) => {
      const { x, fitness } = texts[node.value];
      const held = node.genes === 0xff ? t('all genes of the best')
        : node.genes === 0 ? t('none of the best\'s genes')
          : t('the best\'s {genes}', { genes: genesText(node.genes) });
      let made;
      if (node.kind === 'drawn') {
        made = t('Drawn at random.');
      } else if (node.kind === 'elite') {
        made = t('An elite, carried over from {parent} of generation {generation}.',
          { parent: parentLink(g - 1, node.from), generation: g - 1 });
      } else {
        const draws = ops.crossover === 'uniform' ? t('mask m = {mask}', { mask: node.cuts[0] })
          : ops.crossover === 'none' ? t('no crossover')
            : node.cuts.map((c, i) => `${i === 0 ? 'j' : 'k'} = ${c}`).join(', ');
        const flips = node.flips.length === 0 ? t('no flip')
          : tn('flip of gene {genes}', 'flips of genes {genes}', node.flips.length,
            { genes: listed(node.flips) });
        const parents = node.b === node.a
          ? t('{parent}, drawn as both parents,', { parent: parentLink(g - 1, node.a) })
          : t('{a} (gave {genesA}) and {b} (gave {genesB})', { a: parentLink(g - 1, node.a),
            genesA: genesText(node.genesA), b: parentLink(g - 1, node.b),
            genesB: genesText(node.genesB) });
        const how = { mating: node.mating, parents, generation: g - 1, draws, flips };
        made = node.child === 1
          ? t('Made by mating {mating}, its first child, of {parents} of generation ' +
            '{generation}; {draws}; {flips}.', how)
          : t('Made by mating {mating}, its second child, of {parents} of generation ' +
            '{generation}; {draws}; {flips}.', how);
      }
      return `<li class="ancestor" id="${nodeId(g, node.position)}">` +
        t('<strong>rank {position}</strong>, row {row}: value {value}, x {x}, fitness ' +
          '{fitness}; holds {held}. {made}', { position: node.position, row: node.row,
          value: node.value, x, fitness, held, made }) + '</li>';
    });
    const count = rows.length;
    const heading = g === tree.generation ? t('Generation {generation}: the best', { generation: g })
      : tn('Generation {generation}: {n} ancestor', 'Generation {generation}: {n} ancestors',
        count, { generation: g });
    const view = g === 0 ? t('The first population was drawn at random: no step made it.')
      : g === tree.generation ? ''
        : `<a href="${viewOf(g)}">${t('How generation {generation} was made', { generation: g })}</a>`;
    return `<li><h3>${heading}</h3>${view ? `<p>${view}</p>` : ''}<ul>${items.join('')}</ul></li>`;
  }).join('');
}

// The wheel of ranking and roulette, once for the step: each position of
// the pool with its weight and the draws r its slice holds.
function wheelTable(table, view, texts) {
  const { wheel } = view;
  table.hidden = !wheel;
  if (!wheel) {
    return;
  }
  const rows = wheel.weights.map((w, q) => {
    const { row, value } = view.before[q];
    const to = wheel.sums[q];
    const slice = w === 0 ? t('none') : w === 1 ? `${to - 1}` : `${to - w}–${to - 1}`;
    return `<tr><td>${q + 1}</td><td>${row}</td><td>${value}</td><td class="narrow-hidden">` +
      `${texts[value].fitness}</td><td>${w}</td><td class="slice-draws">${slice}</td></tr>`;
  });
  table.innerHTML = `<caption>${wheel.total === 0
    ? t('The wheel: W = {total}, every position drawn uniformly', { total: wheel.total })
    : t('The wheel: W = {total}', { total: wheel.total })}</caption><thead><tr>` +
    `<th scope="col">${t('rank')}</th><th scope="col">${t('row')}</th>` +
    `<th scope="col">${t('value')}</th><th scope="col" class="narrow-hidden">${t('fitness')}` +
    `</th><th scope="col">${t('weight')}</th><th scope="col">r</th></tr></thead>` +
    `<tbody>${rows.join('')}</tbody>`;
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
  const { toX, toY } = drawAxes(context, area, xAxis, yAxis, decimalSeparator(numberLanguage()));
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
  // The same as the page's language writes the decimals, for the words and
  // tables; the chart reads the numbers themselves.
  const spoken = texts.map(({ x, fitness }) => ({ x: localDecimals(x),
    fitness: localDecimals(fitness) }));
  const curve = engine.curve();
  const look = engine.viewLook();
  const announcer = new Announcer($('generation-announcer'));
  const field = $('generation-field');
  const canvas = $('generation-chart');
  const seedLine = engine.seedLine(seed, values);
  // The sizes of the step this page explains.
  const [size, parents, elites, mutations] = ['population-size', 'parents', 'elites', 'mutations']
    .map((name) => engine.setting(values.shape, name));
  // The operators of the step, by their names in the tools' options.
  const choice = (name) => engine.settings.shapeSettings.find((setting) => setting.name === name)
    .names[engine.setting(values.shape, name)];
  const rate = engine.setting(values.shape, 'mutation-rate');
  const ops = { selection: choice('selection'), crossover: choice('crossover'), mutations,
    tournamentSize: engine.setting(values.shape, 'tournament-size'),
    rate: rate >= 0 ? rate : null, rateText: String(rate / 1000) };
  let shown = null;
  let download = null;

  const elitesText = tn('{n} elite', '{n} elites', elites);
  const chancesText = tn('{n} mutation chance for each first child',
    '{n} mutation chances for each first child', mutations);
  $('generation-run').textContent = tn('The run of {seedLine}: {n} chromosome, parents ' +
    'drawn from the leading {parents} rank positions, {elites}, {chances}.', 'The run of ' +
    '{seedLine}: {n} chromosomes, parents drawn from the leading {parents} rank positions, ' +
    '{elites}, {chances}.', size, { seedLine, parents, elites: elitesText, chances: chancesText });
  if (ops.selection !== 'uniform' || ops.crossover !== 'one-point' || ops.rate !== null) {
    const selection = {
      uniform: () => t('uniform selection'),
      tournament: () => t('tournaments of {size}', { size: ops.tournamentSize }),
      ranking: () => t('ranking'), roulette: () => t('roulette') }[ops.selection]();
    const crossover = { 'one-point': () => t('one-point crossover'),
      'two-point': () => t('two-point crossover'), uniform: () => t('uniform crossover'),
      none: () => t('no crossover') }[ops.crossover]();
    const mutation = ops.rate === null ? chancesText
      : t('a mutation rate of {rate} per gene on both children', { rate: ops.rateText });
    $('generation-run').textContent = tn('The run of {seedLine}: {n} chromosome, parents ' +
      'drawn from the leading {parents} rank positions by {selection}, {elites}, {crossover}, ' +
      '{mutation}.', 'The run of {seedLine}: {n} chromosomes, parents drawn from the leading ' +
      '{parents} rank positions by {selection}, {elites}, {crossover}, {mutation}.', size,
    { seedLine, parents, selection, elites: elitesText, crossover, mutation });
    const swatches = $('matings-legend').innerHTML.slice($('matings-legend').innerHTML
      .indexOf('<span'));
    $('matings-legend').innerHTML = `${{
      uniform: () => t('Each mating draws the rank positions a and b of its parents, a first'),
      tournament: () => t('Each parent is the best rank position of {size} entrants drawn ' +
        'from the pool one after another, parent a\'s first', { size: ops.tournamentSize }),
      ranking: () => t('Each parent is drawn on the wheel: a draw r from 0 to W − 1 stops at ' +
        'the slice that holds it, rank position q weighing {parents} + 1 − q; parent a draws ' +
        'first', { parents }),
      roulette: () => t('Each parent is drawn on the wheel: a draw r from 0 to W − 1 stops at ' +
        'the slice that holds it, each rank position weighing ⌊fitness × 2²²⌋ (when W = 0 the ' +
        'position is drawn uniformly); parent a draws first') }[ops.selection]()}. ${{
      'one-point': () => t('Then the cut j: the first child takes genes 1 to j − 1 from parent ' +
        'a and genes j to 8 from parent b'),
      'two-point': () => t('Then the two cuts j and k: the first child takes the genes from ' +
        'the smaller cut up to the one before the larger from parent b, the others from parent a'),
      uniform: () => t('Then the mask m: the first child takes gene g from parent b where bit ' +
        'g − 1 of m is 1, from parent a elsewhere'),
      none: () => t('There is no crossover: the first child is a copy of parent a') }
      [ops.crossover]()}${t(', the second child the reverse.')} ${ops.rate === null
      ? t('Then each mutation chance of the first child draws a coin, and when it fires, a ' +
        'gene to flip.')
      : t('Then every gene of the first child, and then of the second, draws and flips with ' +
        'the rate {rate}.', { rate: ops.rateText })} ${swatches}`;
  }
  $('before-legend').innerHTML = `<span class="swatch pool"></span> ${t('the parent pool, ' +
    '{positions}', { positions: positions(parents) })} · ${elites > 0
    ? `<span class="swatch elite"></span> ${t('the elites, {positions}, carried over ' +
      'unchanged', { positions: positions(elites) })}` : t('no elites')}. ` +
    t('Gene 1 is the lowest bit of the value; x is the value / 256.');
  $('window-link').href = `index.html?${query([['seed', seed], ...languagePairs()])}`;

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
    document.title = t('gapeaks: generation {generation}, {seedLine}', { generation, seedLine });
    $('generation-number').textContent = String(generation);
    document.querySelectorAll('.previous-number').forEach((e) => {
      e.textContent = String(generation - 1);
    });
    document.querySelectorAll('.this-number').forEach((e) => {
      e.textContent = String(generation);
    });
    field.value = String(generation);
    $('generation-view').hidden = false;
    const carried = elites === 0 ? t('No chromosome is carried over unchanged. ')
      : (elites === 1 ? t('Row 1 of generation {generation} is the chromosome at {positions} ' +
        'of generation {previous}. ', { generation, previous: generation - 1,
        positions: positions(elites) })
        : t('Rows 1 to {elites} of generation {generation} are the chromosomes at {positions} ' +
          'of generation {previous}. ', { elites, generation, previous: generation - 1,
          positions: positions(elites) }));
    const count = view.matings.length;
    const rows = count === 1 ? t('row {row}', { row: elites + 1 })
      : t('rows {first}, {third}, … up to {last}', { first: elites + 1, third: elites + 3,
        last: size });
    const matings = count === 0 ? t('There is no mating. ')
      : tn('{n} mating fills {rows}, two rows each (the last one a single row when the rows ' +
        'left are odd). ', '{n} matings fill {rows}, two rows each (the last one a single row ' +
        'when the rows left are odd). ', count, { rows });
    $('generation-rules').textContent = `${carried}${matings}${t('Then the new population is ' +
      'ranked: by fitness, highest first, and among equal fitness the higher row number first.')}`;

    rankingTable($('before'), view.before, spoken,
      t('Generation {generation}, ranked, best first', { generation: generation - 1 }),
      (position) => {
        const roles = [];
        if (position <= elites) {
          roles.push(t('elite'));
        }
        if (position <= parents) {
          roles.push(t('parent pool'));
        }
        const kind = position <= elites ? 'elite' : position <= parents ? 'pool' : '';
        return { text: roles.join(', '), kind };
      });
    // Which mating made each row of the new population; the rest are elites.
    const madeBy = new Map();
    view.matings.forEach(({ row, second }, i) => {
      madeBy.set(row, t('mating {number}, first child', { number: i + 1 }));
      if (second !== null) {
        madeBy.set(row + 1, t('mating {number}, second child', { number: i + 1 }));
      }
    });
    rankingTable($('after'), view.after, spoken, t('Generation {generation}, ranked, best first',
      { generation }), (position, row) => ({
        text: (position === 1 ? t('best; ') : '') +
          (madeBy.get(row) ?? t('elite, from rank {rank}', { rank: row })),
        kind: position === 1 ? 'best' : '',
      }));
    $('matings').innerHTML = view.matings.map((m, i) => matingItem(m, i, ops, view.wheel))
      .join('');
    wheelTable($('wheel'), view, spoken);

    const best = spoken[view.after[0].value];
    canvas.setAttribute('aria-label', t('The fitness curve, sin(5πx)⁶ for x from 0 to 1, with ' +
      'the {size} chromosomes of generation {generation} on it as red dots; the best, at rank ' +
      'position 1, is ringed: value {value}, x = {x}, fitness {fitness}.', { size, generation,
      value: view.after[0].value, x: best.x, fitness: best.fitness }));
    drawChart(canvas, engine, look, curve, view.after, texts);

    const tree = engine.viewAncestry(seed, generation, values);
    const oldest = tree.generations.at(-1).generation;
    const back = generation === 1 ? t('its parents in generation 0, the first population')
      : oldest === 0 ? t('its parents in generation {previous}, theirs in generation {before}, ' +
        'and so on back to the first population, generation 0',
      { previous: generation - 1, before: generation - 2 })
        : tn('its parents in generation {previous}, theirs in generation {before}, and so on ' +
          'back to generation {oldest}, {n} generation back', 'its parents in generation ' +
          '{previous}, theirs in generation {before}, and so on back to generation {oldest}, ' +
          '{n} generations back', tree.depth,
        { previous: generation - 1, before: generation - 2, oldest });
    $('ancestry-legend').textContent = t('The best of generation {generation}, {back}. A ' +
      'chromosome with many descendants is listed once; an elite has one parent, its own ' +
      'copy one generation earlier. The genes of the best that a chromosome holds are those ' +
      'it passed down to it, unchanged by any flip on the way.', { generation, back });
    ancestryList($('ancestry'), tree, spoken, ops, (g) => addressOf(g).href);

    $('matings-csv').textContent = csv;
    if (download) {
      URL.revokeObjectURL(download);
    }
    download = URL.createObjectURL(new Blob([csv], { type: 'text/csv' }));
    const link = $('matings-download');
    link.href = download;
    link.download = `gapeaks-matings-${seed}-${generation}.csv`;
    $('trace-link').href = `trace.html?${query([['seed', seed], ['generations', generation],
      ...languagePairs()])}`;
    setStep($('previous'), generation - 1);
    setStep($('next'), generation + 1);
    document.body.dataset.generation = String(generation);
    document.body.dataset.state = 'done';
    announcer.say(t('Generation {generation}: best fitness {fitness}',
      { generation, fitness: best.fitness }));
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
      error.textContent = problemText(asked);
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
