// Opens a morvane-solve report in headless Chromium and checks it as a reader's browser
// would show it: it loads with no error and no request beyond its own file, it is
// well-formed, every chart is there and laid out, the charts hold the figures of the
// run's JSON, it fits a phone's width, and its picture is not blank.
//
//   node browser_check.mjs --page PAGE.html --json RUN.json [--png OUT.png]
//                          [--expect confident|unconfident] [--chromium PATH]
//
// playwright-core is found in $MORVANE_NODE_MODULES (the test installs it there).
import { createRequire } from 'node:module';
import { readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
if (!args.page || !args.json) {
  console.error('usage: node browser_check.mjs --page PAGE.html --json RUN.json [--png OUT.png] [--expect confident|unconfident]');
  process.exit(2);
}
const require = createRequire(join(resolve(process.env.MORVANE_NODE_MODULES || 'node_modules'), '..', 'x.js'));
const { chromium } = require('playwright-core');

let passed = 0, failed = 0;
function check(name, ok, detail = '') {
  if (ok) { passed++; console.log(`ok - ${name}`); }
  else { failed++; console.log(`not ok - ${name}${detail ? ': ' + detail : ''}`); }
}
// Numbers from the page's attributes against the JSON's: the same doubles, both written
// in their shortest exact form, so only a last-bit difference is let through.
const near = (a, b) => Number.isFinite(a) && Number.isFinite(b) && Math.abs(a - b) <= 1e-12 * Math.max(1, Math.abs(b));
function sameList(name, got, want) {
  const bad = [];
  if (got.length !== want.length) bad.push(`${got.length} values, want ${want.length}`);
  for (let i = 0; i < Math.min(got.length, want.length); i++) if (!near(got[i], want[i])) bad.push(`[${i}] ${got[i]} != ${want[i]}`);
  check(name, bad.length === 0, bad.slice(0, 4).join('; '));
}

const run = JSON.parse(readFileSync(args.json, 'utf8'));
const pagePath = resolve(args.page);
const pageUrl = pathToFileURL(pagePath).href;
// As root Chromium needs --no-sandbox; the background services are kept off, since the
// closed network refuses their connections and the test counts every request. Playwright
// starts it with a new empty profile of its own.
const browser = await chromium.launch({
  executablePath: args.chromium || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
try {
  const context = await browser.newContext({ viewport: { width: 1100, height: 900 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const requests = [], problems = [];
  page.on('request', (r) => requests.push(r.url()));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
  page.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warning') problems.push(`console ${m.type()}: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  const response = await page.goto(pageUrl, { waitUntil: 'load' });
  await page.waitForTimeout(300);  // anything late (a font, an image) would show here

  check('the page loads', response === null || response.ok(), response ? String(response.status()) : '');
  check('no error or warning while loading', problems.length === 0, problems.join(' | '));
  const foreign = requests.filter((u) => u !== pageUrl);
  check('no request leaves the file', foreign.length === 0, foreign.join(' '));

  // Well-formed: the file read as XHTML by the browser's own XML parser.
  const source = readFileSync(pagePath, 'utf8');
  const xmlError = await page.evaluate((text) => {
    const doc = new DOMParser().parseFromString(text, 'application/xhtml+xml');
    const e = doc.getElementsByTagName('parsererror');
    return e.length ? e[0].textContent : '';
  }, source);
  check('the page is well-formed XML', xmlError === '', xmlError);
  check('the page declares UTF-8', await page.evaluate(() => document.characterSet === 'UTF-8'));

  // Every part is there and laid out at a size a reader can see. The charts of the search
  // are there when they compare something: two lengths or more, four different scores of
  // the course or more; the key letters' margins when the key was searched.
  const showLengths = run.lengths.length >= 2, showCourse = new Set(run.course).size >= 4;
  const ids = ['verdict', 'ic-chart', 'freq-chart', 'alphabet-strip', 'text', 'facts'];
  if (showLengths) ids.push('length-score-chart');
  if (showCourse) ids.push('course-chart');
  if (!run.key_given) ids.push('key-margin-chart', 'key-strip');
  const absent = await page.evaluate((list) => list.filter((id) => document.getElementById(id)),
    [showLengths ? '' : 'length-score-chart', showCourse ? '' : 'course-chart'].filter(Boolean));
  check('no chart that says nothing', absent.length === 0, absent.join(' '));
  const boxes = await page.evaluate((list) => list.map((id) => {
    const e = document.getElementById(id);
    if (!e) return null;
    const r = e.getBoundingClientRect();
    return { w: r.width, h: r.height, visible: getComputedStyle(e).visibility !== 'hidden' && getComputedStyle(e).display !== 'none' };
  }), ids);
  ids.forEach((id, i) => check(`${id} is shown`, boxes[i] && boxes[i].visible && boxes[i].w > (id === 'key-strip' ? 20 : 200) &&
                               boxes[i].h > (id === 'key-strip' ? 20 : 40),
                               JSON.stringify(boxes[i])));

  // What the DOM says, gathered in one pass.
  const dom = await page.evaluate(() => {
    const num = (s) => (s === null || s === '' ? NaN : Number(s));
    const list = (s) => (s ? s.trim().split(/\s+/).map(Number) : []);
    const all = (sel) => [...document.querySelectorAll(sel)];
    const verdict = document.getElementById('verdict');
    const h1 = document.querySelector('main > h1');
    return {
      confident: verdict.dataset.confident,
      verdictFirst: h1 && h1.nextElementSibling === verdict,
      verdictTop: verdict.getBoundingClientRect().top,
      verdictText: verdict.textContent,
      score: num(verdict.dataset.score),
      typicalRussian: num(verdict.dataset.typicalRussian),
      typicalRandom: num(verdict.dataset.typicalRandom),
      icChosen: num(document.getElementById('ic-chart').dataset.chosen),
      ic: all('#ic-chart g.ic-length').map((g) => ({
        len: num(g.dataset.keyLen), mean: num(g.dataset.mean), columns: list(g.dataset.columns),
        dots: g.querySelectorAll('circle.ic-column').length,
        tried: g.dataset.tried === 'true', chosen: g.dataset.chosen === 'true' })),
      band: [num(document.getElementById('ic-chart').dataset.bandLow), num(document.getElementById('ic-chart').dataset.bandHigh)],
      lengths: all('#length-score-chart g.length-score').map((g) => ({ len: num(g.dataset.keyLen), score: num(g.dataset.score),
                                                                         chosen: g.dataset.chosen === 'true' })),
      course: document.getElementById('course-chart') ? list(document.getElementById('course-chart').dataset.course) : null,
      courseCount: document.getElementById('course-chart') ? num(document.getElementById('course-chart').dataset.count) : NaN,
      freq: all('#freq-chart g.freq-letter').map((g) => ({ plain: num(g.dataset.plainCount), cipher: num(g.dataset.cipherCount),
                                                           standard: num(g.dataset.standard) })),
      cells: all('#alphabet-strip g.alphabet-cell').map((g) => ({ letter: g.dataset.letter, confidence: num(g.dataset.confidence),
                                                                  unsure: g.dataset.unsure === 'true',
                                                                  fill: g.querySelector('rect').getAttribute('fill') })),
      keyCells: all('#key-strip g.key-cell').map((g) => ({ letter: g.dataset.letter, confidence: num(g.dataset.confidence) })),
      keyBars: all('#key-margin-chart g.key-margin').map((g) => num(g.dataset.confidence)),
      alphabet: document.getElementById('alphabet-strip').dataset.alphabet,
      keyWord: document.getElementById('key-word').dataset.keyWord,
      keyLen: num(document.getElementById('key-len').dataset.keyLen),
      rotation: num(document.getElementById('rotation').dataset.rotation),
      dictionary: document.getElementById('dictionary-check').dataset.check,
      facts: Object.fromEntries(all('#facts tr[data-fact]').map((r) => [r.dataset.fact, r.dataset.value])),
      textLines: all('#text .pair').length,
    };
  });

  const expectConfident = args.expect ? args.expect === 'confident' : run.confident;
  check('the verdict matches the run', dom.confident === String(run.confident) && run.confident === expectConfident,
        `page ${dom.confident}, JSON ${run.confident}, expected ${expectConfident}`);
  check('the verdict comes first, at the top', dom.verdictFirst && dom.verdictTop < 200, `top ${dom.verdictTop}`);
  check('the verdict says it in words',
        dom.verdictText.includes(run.confident ? 'Похоже на русский текст' : 'Уверенного решения нет'), dom.verdictText.slice(0, 80));
  check('score and typical figures', near(dom.score, run.score) && near(dom.typicalRussian, run.model.typical_russian) &&
        near(dom.typicalRandom, run.model.typical_random), JSON.stringify([dom.score, dom.typicalRussian, dom.typicalRandom]));

  // The IC chart: 16 lengths, each mean and column value, lengths tried and chosen.
  check('IC chart has the 16 trial lengths', dom.ic.length === 16 && dom.ic.every((g, i) => g.len === i + 1));
  sameList('IC means', dom.ic.map((g) => g.mean), run.ic.map((r) => r.mean));
  sameList('IC of every column', dom.ic.flatMap((g) => g.columns), run.ic.flatMap((r) => r.columns));
  check('every column value is drawn', dom.ic.every((g, i) => g.dots === run.ic[i].columns.filter(Number.isFinite).length));
  const triedSet = new Set(run.lengths.map((l) => l.key_length));
  check('IC chart marks the lengths tried', dom.ic.every((g) => g.tried === triedSet.has(g.len)));
  check('IC chart marks the length chosen', dom.icChosen === run.key_length &&
        dom.ic.filter((g) => g.chosen).map((g) => g.len).join() === (run.key_length >= 1 && run.key_length <= 16 ? String(run.key_length) : ''));
  check('IC band is 0.045-0.065', dom.band[0] === 0.045 && dom.band[1] === 0.065);

  // The scores: each length tried, in the order tried, and the course.
  if (showLengths) {
    check('one score for each length tried', dom.lengths.length === run.lengths.length &&
          dom.lengths.every((l, i) => l.len === run.lengths[i].key_length));
    sameList('score of each length tried', dom.lengths.map((l) => l.score), run.lengths.map((l) => l.score));
    check('the chosen length is marked among the scores',
          dom.lengths.every((l) => l.chosen === (l.len === run.key_length)) && dom.lengths.some((l) => l.chosen));
  }
  if (showCourse) {
    check('the course has every step', dom.courseCount === run.course.length, `${dom.courseCount} vs ${run.course.length}`);
    if (run.course.length <= 2000) sameList('the best score over the course', dom.course, run.course);
  }
  // The key letters' margins, in the strip and the bar chart.
  if (!run.key_given) {
    check('the key strip holds the key word', dom.keyCells.map((c) => c.letter).join('') === run.key,
          dom.keyCells.map((c) => c.letter).join(''));
    sameList('margin of each key letter in the strip', dom.keyCells.map((c) => c.confidence), run.key_confidence);
    sameList('margin of each key letter in the chart', dom.keyBars, run.key_confidence);
  }

  // Letter frequencies: the counts of both texts and the standard table.
  sameList('plaintext letter counts', dom.freq.map((f) => f.plain), run.plain_counts);
  sameList('ciphertext letter counts', dom.freq.map((f) => f.cipher), run.cipher_counts);
  if (run.standard_frequencies)
    check('standard frequencies', dom.freq.every((f, i) => Math.abs(f.standard - run.standard_frequencies[i]) < 5e-8));

  // The alphabet strip, the key word and its notes.
  check('the alphabet strip holds the alphabet', dom.alphabet === run.alphabet && dom.cells.map((c) => c.letter).join('') === run.alphabet,
        `${dom.alphabet} vs ${run.alphabet}`);
  sameList('confidence of each position', dom.cells.map((c) => c.confidence), run.confidence);
  // The shades are by fixed bands of nats; with no confident solution none is drawn sure.
  const sureFills = new Set(['#B8DE6F', '#2A788E']);
  const sureCells = dom.cells.filter((c) => sureFills.has(c.fill)).length;
  if (!run.confident) check('a failed break shows no cell as sure', sureCells === 0, `${sureCells} sure cells`);
  if (run.unsure_positions)
    check('unsure positions', dom.cells.map((c, i) => (c.unsure ? i : -1)).filter((i) => i >= 0).join() === run.unsure_positions.join(),
          dom.cells.map((c, i) => (c.unsure ? i : -1)).filter((i) => i >= 0).join());
  check('key word and length', dom.keyWord === run.key && dom.keyLen === run.key_length, `${dom.keyWord} ${dom.keyLen}`);
  check('rotation', dom.rotation === run.rotation, `${dom.rotation} vs ${run.rotation}`);
  check('dictionary check', dom.dictionary === run.dictionary.check, `${dom.dictionary} vs ${run.dictionary.check}`);
  check('the first lines of the text', dom.textLines > 0, String(dom.textLines));

  // The run's facts.
  const f = dom.facts;
  check('facts: input, letters, encoding', f.input === run.input.name && Number(f.letters) === run.input.letters &&
        Number(f['letters-used']) === run.input.letters_used && f.encoding === run.input.encoding, JSON.stringify(f));
  check('facts: model, seed, threads, time, version', f.model === run.model.file && f.seed === (run.seed_given ? String(run.seed) : '') &&
        Number(f.threads) === run.threads && near(Number(f.time), run.seconds) && f.version === run.version, JSON.stringify(f));

  // The picture: the whole page as a PNG, which must not be blank.
  const png = await page.screenshot({ fullPage: true, type: 'png' });
  if (args.png) writeFileSync(args.png, png);
  const probe = await context.newPage();
  await probe.setContent('<canvas id="c"></canvas>');
  const pixels = await probe.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.getElementById('c');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    let ink = 0;
    const colours = new Set();
    for (let i = 0; i < d.length; i += 4 * 7) {
      if (d[i] < 235 || d[i + 1] < 235 || d[i + 2] < 235) ink++;
      colours.add((d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | d[i + 2] >> 4);
    }
    return { width: c.width, height: c.height, ink: ink / (d.length / (4 * 7)), colours: colours.size };
  }, png.toString('base64'));
  await probe.close();
  check('the picture is not blank', pixels.height > 1500 && pixels.ink > 0.04 && pixels.colours > 20, JSON.stringify(pixels));

  // A phone's width and a desktop's: the page itself never scrolls sideways; every box
  // that scrolls within itself shows the caption that says so, and every cell of the IC
  // chart and of the alphabet grid lies within what its box scrolls over.
  for (const width of [390, 1280]) {
    await page.setViewportSize({ width, height: 900 });
    const lay = await page.evaluate(() => {
      const shown = (e) => e && getComputedStyle(e).display !== 'none' && e.getBoundingClientRect().height > 0;
      const boxes = [...document.querySelectorAll('.scroll')].filter((b) => !b.closest('details:not([open])'));
      const unsigned = boxes.filter((b) => b.scrollWidth > b.clientWidth + 1)
        .filter((b) => !shown(b.closest('section').querySelector('.scroll-hint')))
        .map((b) => (b.querySelector('svg') || b).id || b.className);
      const unreachable = [];
      for (const g of document.querySelectorAll('#ic-chart g.ic-length, #alphabet-strip g.alphabet-cell')) {
        const box = g.closest('.scroll');
        const b = box.getBoundingClientRect(), r = g.getBoundingClientRect();
        const from = r.left - b.left + box.scrollLeft, to = r.right - b.left + box.scrollLeft;
        if (from < -1 || to > box.scrollWidth + 1 || r.width < 8) unreachable.push(g.dataset.keyLen || g.dataset.position);
      }
      const verdict = document.getElementById('verdict').getBoundingClientRect().width;
      return { page: document.documentElement.scrollWidth, verdict, unsigned, unreachable,
               scrolling: boxes.filter((b) => b.scrollWidth > b.clientWidth + 1).length };
    });
    check(`fits a width of ${width} px`, lay.page <= width + 1 && lay.verdict > 300, JSON.stringify(lay));
    check(`at ${width} px every box that scrolls says so`, lay.unsigned.length === 0, lay.unsigned.join(' '));
    check(`at ${width} px every cell can be scrolled to`, lay.unreachable.length === 0, lay.unreachable.join(' '));
    if (width === 390) check('at 390 px the wide charts scroll', lay.scrolling > 0, JSON.stringify(lay));
  }

  // The marks of unsure letters keep clear of the line under them: the lines are spaced and
  // the wavy underline sits close under its letters.
  const marks = await page.evaluate(() => {
    const pair = document.querySelector('#text .pair .plain');
    if (!pair) return null;
    const st = getComputedStyle(pair);
    const span = document.querySelector('#text .unsure');
    return { ratio: parseFloat(st.lineHeight) / parseFloat(st.fontSize),
             offset: span ? getComputedStyle(span).textUnderlineOffset : 'none' };
  });
  check('unsure marks stay clear of the next line', marks && marks.ratio >= 1.5 && marks.offset !== 'auto', JSON.stringify(marks));

  // The whole text is on the page: the first lines open, the rest in a details element.
  const text = await page.evaluate(() => ({
    open: document.querySelectorAll('#text > .lines .pair').length,
    folded: document.querySelectorAll('#text-rest .pair').length,
    rest: !!document.getElementById('text-rest'),
    restOpen: document.getElementById('text-rest') ? document.getElementById('text-rest').open : false,
  }));
  check('the first lines open, the rest folded', text.open > 0 && text.open <= 12 && (text.rest ? text.folded > 0 && !text.restOpen : text.folded === 0),
        JSON.stringify(text));

  // Print: every chart is still shown, and the page prints.
  await page.setViewportSize({ width: 1100, height: 900 });
  await page.emulateMedia({ media: 'print' });
  // The key strip is as wide as the key: one cell for a key of one letter.
  const printed = await page.evaluate((list) => list.every((id) => {
    const w = document.getElementById(id).getBoundingClientRect().width;
    return id === 'key-strip' ? w > 0 : w > 200;
  }), ids);
  const pdf = await page.pdf({ format: 'A4' });
  check('prints with every chart', printed && pdf.length > 10000, `pdf ${pdf.length} bytes`);
} finally {
  await browser.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
