// Benchmark: how soon the output follows a keystroke. Headless Chromium
// opens the built page from disk, a 10 kB program (bench/gen.py) goes into
// the editor, and 20 keystrokes are typed into it one at a time; for each,
// the time from the key's keydown to the output of the new program being
// on screen, and to the next frame after that. Then, 10 times, F12 on a
// jump at the program's end to its label at the top: the time from the
// key's keydown to the cursor on the label's line, through the language
// server in the worker. Prints the medians and the slowest; the aim is a
// median within one frame (16 ms) for a keystroke.
//
//   node web/keystroke_bench.mjs [SIZE]   (after cmake --build --preset web)
//
// Settings (environment): VELDOR_SITE, the built page's folder
// (build-web/site); CHROMIUM, the browser (else chromium on PATH).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchHeadless } from './headless.mjs';

const SOURCE = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const SITE = process.env.VELDOR_SITE || path.join(SOURCE, 'build-web', 'site');
const SIZE = Number(process.argv[2] || 10_000);
const KEYSTROKES = 20;
const JUMPS = 10;


const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'veldor-keystroke-'));
const input = path.join(work, 'program.txt');
execFileSync('python3', [path.join(SOURCE, 'bench', 'gen.py'), String(SIZE), input]);
// A jump to the first label, at the very end, where the typing leaves the
// cursor.
const firstLabel = /GLABEL (\S+)/.exec(fs.readFileSync(input, 'latin1'));
const labelLine = fs.readFileSync(input, 'latin1').slice(0, firstLabel.index).split('\n').length;
fs.appendFileSync(input, `GOTOGL ${firstLabel[1]}`);

const browser = await launchHeadless();
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.goto(pathToFileURL(path.join(SITE, 'index.html')).href);
  await page.waitForFunction(() => document.documentElement.dataset.engine === 'worker');
  await page.getByLabel('Program file').setInputFiles(input);
  const settled = () => page.waitForFunction(() => {
    const r = document.getElementById('result');
    return r.dataset.shown === r.dataset.wanted && r.getAttribute('aria-busy') === 'false';
  });
  await settled();

  // Each keystroke: keydown, the output of the new program on screen (the
  // result's data-shown set last, after the output view was updated), and
  // the next frame. The page itself waits for them, so that no polling
  // of the test's takes the page's time meanwhile.
  await page.evaluate(() => {
    window.timings = [];
    document.addEventListener('keydown', () => {
      const t = { down: performance.now() };
      t.done = new Promise((resolve) => { t.resolve = resolve; });
      window.timings.push(t);
    }, true);
    new MutationObserver(() => {
      const r = document.getElementById('result');
      const t = window.timings.at(-1);
      if (!t || t.shown || r.dataset.shown !== r.dataset.wanted) return;
      t.shown = performance.now();
      requestAnimationFrame(() => { t.frame = performance.now(); t.resolve(); });
    }).observe(document.getElementById('result'), { attributes: true, attributeFilter: ['data-shown'] });
  });
  const editor = page.getByRole('textbox', { name: 'Program', exact: true });
  await editor.click();
  await page.keyboard.press('Control+End');
  await page.mouse.move(0, 0);
  await page.evaluate(() => { window.timings = []; });
  for (let i = 0; i < KEYSTROKES; i++) {
    await page.keyboard.press(i % 2 ? 'Backspace' : 'Space');
    await page.evaluate(() => window.timings.at(-1).done);
    await page.waitForTimeout(50);  // a typist's pace, the page at rest
  }
  const timings = await page.evaluate(() => window.timings.map(({ down, shown, frame }) => ({ down, shown, frame })));
  const shown = timings.map((t) => t.shown - t.down);
  const frame = timings.map((t) => t.frame - t.down);

  // F12: keydown to the cursor's line (the active line's number in the
  // gutter) being the label's.
  await page.evaluate((line) => {
    window.jumps = [];
    document.addEventListener('keydown', (event) => {
      if (event.key === 'F12') window.jumps.push({ down: performance.now() });
    }, true);
    const gutter = document.querySelector('#editor .cm-gutters');
    new MutationObserver(() => {
      const t = window.jumps.at(-1);
      const active = gutter.querySelector('.cm-lineNumbers .cm-activeLineGutter');
      if (t && !t.arrived && active && active.textContent === String(line)) t.arrived = performance.now();
    }).observe(gutter, { subtree: true, childList: true, attributes: true, characterData: true });
  }, labelLine);
  for (let i = 0; i < JUMPS; i++) {
    await page.keyboard.press('Control+End');
    await page.waitForTimeout(50);
    await page.keyboard.press('F12');
    await page.waitForFunction((n) => window.jumps.length === n && window.jumps.at(-1).arrived, i + 1);
  }
  const jumps = await page.evaluate(() => window.jumps.map((t) => t.arrived - t.down));

  const ms = (x) => `${x.toFixed(1)} ms`;
  console.log(`program of ${fs.statSync(input).size} bytes, ${timings.length} keystrokes`);
  console.log(`keydown to output on screen: median ${ms(median(shown))}, slowest ${ms(Math.max(...shown))}`);
  console.log(`keydown to the next frame:   median ${ms(median(frame))}, slowest ${ms(Math.max(...frame))}`);
  console.log(median(frame) <= 16 ? 'within one frame (16 ms)' : 'SLOWER than one frame (16 ms)');
  console.log(`F12 to the cursor at the label (line ${labelLine}), ${jumps.length} times: ` +
    `median ${ms(median(jumps))}, slowest ${ms(Math.max(...jumps))}`);
} finally {
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
}
