// Benchmark: how soon the page follows a program and each keystroke, and
// the longest pause of its main thread meanwhile. Headless Chromium opens
// the built page from disk and a program of SIZE bytes (bench/gen.py,
// with --mistakes a program with about one problem every 110 bytes) is
// chosen as the file; then 20 keystrokes are typed into it one at a time.
// Prints:
//   - from choosing the file until its output and problems are on
//     screen, and the longest pause of the page on the way;
//   - for each keystroke, the time from its keydown to the output of the
//     new program on screen (a program the page follows at each
//     keystroke) and to the next frame after that; their medians and the
//     slowest; the aim is a median within one frame (16 ms);
//   - the longest pause while typing.
// A pause is the longest task the browser reports (PerformanceObserver
// 'longtask', tasks over 50 ms) or the longest gap between two frames,
// whichever is longer; the aim is none over 50 ms.
// Then, 10 times, F12 on a jump at the program's end to its label near
// the top: the time from the key's keydown to the cursor on the label's
// line, through the language server; its median and the slowest.
//
//   node web/keystroke_bench.mjs [SIZE] [--mistakes]   (after cmake --build --preset web)
//   node web/keystroke_bench.mjs --phases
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
const args = process.argv.slice(2);
const SIZE = Number(args.find((a) => !a.startsWith('--')) || 10_000);
const MISTAKES = args.includes('--mistakes');
const KEYSTROKES = 20;
const JUMPS = 10;
// The largest program the page follows at each keystroke (follow.js).
const FOLLOW_LIMIT = 1_000_000;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(1)} ms`;

// With --phases: the longest task of the page's main thread in each phase
// of working on large programs, as a table, against the aim of 50 ms; then
// the tab's memory after each of four Converts of the 10 MB program.
// Phases: opening 10 MB with its problems, to the output and problems on
// screen and 5 s after (what the page still does once it looks finished);
// Convert on it; the Problems kind filter, a kind chosen and then every
// kind again; opening 10 MB with no problems, and 5 s after; 20
// keystrokes at 990 kB with its problems. The memory is the renderer's
// resident size, and the page's JavaScript heap, each after a garbage
// collection (through the DevTools protocol).
async function phases() {
  const BIG = 10_000_000;
  const TYPED = 990_000;
  const AFTER = 5_000;
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'veldor-phases-'));
  const generate = (size, mistakes) => {
    const file = path.join(work, `${size}${mistakes ? '-mistakes' : ''}.txt`);
    execFileSync('python3', [path.join(SOURCE, 'bench', 'gen.py'), String(size), file, ...(mistakes ? ['--mistakes'] : [])]);
    return file;
  };
  const bigMistakes = generate(BIG, true);
  const bigClean = generate(BIG, false);
  const typed = generate(TYPED, true);
  const browser = await launchHeadless();
  const table = [];
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    // Every long task, from the page's start.
    await page.addInitScript(() => {
      window.longTasks = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.longTasks.push({ start: e.startTime, duration: e.duration });
      }).observe({ type: 'longtask' });
    });
    await page.goto(pathToFileURL(path.join(SITE, 'index.html')).href);
    await page.waitForFunction(() => document.documentElement.dataset.engine === 'worker');
    const session = await page.context().newCDPSession(page);
    const browserSession = await browser.newBrowserCDPSession();
    const settled = () => page.waitForFunction(() => {
      const r = document.getElementById('result');
      return r.dataset.shown === r.dataset.wanted && r.getAttribute('aria-busy') === 'false' &&
        document.getElementById('problems').dataset.shown === r.dataset.shown;
    }, null, { timeout: 300_000, polling: 100 });
    // Runs `act`, then waits `after` ms, and records the phase's longest
    // task and how many tasks went over 50 ms.
    const phase = async (name, act, after = 1_000) => {
      const from = await page.evaluate(() => performance.now());
      await act();
      await page.waitForTimeout(after);
      const tasks = await page.evaluate((t) => window.longTasks.filter((e) => e.start >= t), from);
      const longest = Math.max(0, ...tasks.map((e) => e.duration));
      table.push({ name, longest, over: tasks.length });
    };
    const open = async (file) => {
      await page.getByLabel('Program file').setInputFiles(file);
      await page.waitForFunction((f) => document.getElementById('program-meta').textContent.startsWith(f),
        path.basename(file), { timeout: 300_000, polling: 100 });
      await settled();
    };
    const memory = async () => {
      await session.send('HeapProfiler.collectGarbage');
      await page.waitForTimeout(500);
      const heap = await session.send('Runtime.getHeapUsage');
      const { processInfo } = await browserSession.send('SystemInfo.getProcessInfo');
      let resident = 0;
      for (const p of processInfo.filter((p) => p.type === 'renderer')) {
        const status = fs.readFileSync(`/proc/${p.id}/status`, 'utf8');
        resident += Number(/VmRSS:\s+(\d+)/.exec(status)[1]) * 1024;
      }
      return { heap: heap.usedSize, resident };
    };
    const convert = async () => {
      const before = await page.evaluate(() => document.getElementById('result').dataset.shown);
      await page.getByRole('button', { name: 'Convert' }).click();
      await page.waitForFunction((b) => document.getElementById('result').dataset.wanted !== b, before,
        { timeout: 300_000, polling: 100 });
      await settled();
    };

    await phase('opening 10 MB with its problems, and 5 s after', () => open(bigMistakes), AFTER);
    const rows = await page.evaluate(() => document.getElementById('problems-count').textContent);
    await phase('Convert on it', convert, 2_000);
    await phase('the kind filter, a kind and every kind again', async () => {
      const kinds = await page.locator('#problems-filter option').evaluateAll((o) => o.map((e) => e.value));
      await page.locator('#problems-filter').selectOption(kinds[1]);
      await page.waitForTimeout(1_000);
      await page.locator('#problems-filter').selectOption('');
    });
    const memories = [await memory()];
    for (let i = 0; i < 4; i++) {
      await convert();
      memories.push(await memory());
    }
    await phase('opening 10 MB with no problems, and 5 s after', () => open(bigClean), AFTER);
    await open(typed);
    const editor = page.getByRole('textbox', { name: 'Program', exact: true });
    await editor.click();
    await page.keyboard.press('Control+End');
    await page.mouse.move(0, 0);
    await page.waitForTimeout(500);
    await phase('20 keystrokes at 990 kB with its problems', async () => {
      for (let i = 0; i < KEYSTROKES; i++) {
        await page.keyboard.press(i % 2 ? 'Backspace' : 'Space');
        await page.waitForTimeout(150);
      }
    });
    const typedRows = await page.evaluate(() => document.getElementById('problems-count').textContent);

    console.log(`10 MB: ${rows}; 990 kB: ${typedRows}`);
    console.log('| phase | longest task | tasks over 50 ms |');
    console.log('|---|---:|---:|');
    for (const r of table) console.log(`| ${r.name} | ${r.longest.toFixed(0)} ms | ${r.over} |`);
    const mb = (x) => `${(x / 1e6).toFixed(0)} MB`;
    console.log(`the tab's memory after opening 10 MB and after each of four Converts: resident ` +
      memories.map((m) => mb(m.resident)).join(' → ') + '; JavaScript heap ' +
      memories.map((m) => mb(m.heap)).join(' → '));
    console.log(table.every((r) => r.longest <= 50) ? 'no task over 50 ms' : 'a TASK over 50 ms');
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

if (args.includes('--phases')) {
  await phases();
  process.exit(0);
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'veldor-keystroke-'));
const input = path.join(work, 'program.txt');
execFileSync('python3', [path.join(SOURCE, 'bench', 'gen.py'), String(SIZE), input, ...(MISTAKES ? ['--mistakes'] : [])]);
// A jump to the first label's name, at the very end, where the typing
// leaves the cursor: it enters the last segment stored under that name
// (a name defined more than once, as the mistakes give, is stored anew
// by each), whose line F12 goes to.
const source = fs.readFileSync(input, 'latin1');
const firstLabel = /GLABEL (\S+)/.exec(source);
let lastDefinition = firstLabel.index;
for (const at of source.matchAll(/GLABEL (\S+)/g)) if (at[1] === firstLabel[1]) lastDefinition = at.index;
const labelLine = source.slice(0, lastDefinition).split('\n').length;
fs.appendFileSync(input, `GOTOGL ${firstLabel[1]}`);

const browser = await launchHeadless();
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.goto(pathToFileURL(path.join(SITE, 'index.html')).href);
  await page.waitForFunction(() => document.documentElement.dataset.engine === 'worker');

  // The page records its long tasks and the gaps between its frames, from
  // `window.pauses.start()` to `window.pauses.longest()`.
  await page.evaluate(() => {
    let longest = 0;
    let last = 0;
    let watching = false;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) if (watching) longest = Math.max(longest, entry.duration);
    }).observe({ type: 'longtask' });
    const frame = (now) => {
      if (!watching) return;
      longest = Math.max(longest, now - last);
      last = now;
      requestAnimationFrame(frame);
    };
    window.pauses = {
      start() {
        longest = 0;
        watching = true;
        last = performance.now();
        requestAnimationFrame(frame);
      },
      longest() {
        watching = false;
        return longest;
      },
    };
  });
  const settled = () => page.waitForFunction(() => {
    const r = document.getElementById('result');
    return r.dataset.shown === r.dataset.wanted && r.getAttribute('aria-busy') === 'false' &&
      document.getElementById('problems').dataset.shown === r.dataset.shown;
  }, null, { timeout: 300_000, polling: 100 });

  // From the file input's change, as the page gets the file chosen.
  await page.evaluate(() => document.getElementById('file').addEventListener('change', () => {
    window.started = performance.now();
    window.pauses.start();
  }, { capture: true, once: true }));
  await page.getByLabel('Program file').setInputFiles(input);
  await page.waitForFunction(() => document.getElementById('program-meta').textContent.startsWith('program.txt'),
    null, { timeout: 300_000, polling: 100 });
  await settled();
  const opened = await page.evaluate(() => performance.now());
  const started = await page.evaluate(() => window.started);
  const openPause = await page.evaluate(() => window.pauses.longest());
  const rows = await page.evaluate(() => document.getElementById('problems-count').textContent);

  // Each keystroke: keydown, the output of the new program on screen (the
  // result's data-shown set last, after the output view was updated), and
  // the next frame after both. The page itself waits for them, so that no
  // polling of the test's takes the page's time meanwhile. A program the
  // page does not follow at each keystroke has only the frame.
  await page.evaluate((follows) => {
    window.timings = [];
    document.addEventListener('keydown', () => {
      const t = { down: performance.now() };
      t.done = new Promise((resolve) => { t.resolve = resolve; });
      window.timings.push(t);
      requestAnimationFrame(() => {
        t.frame = performance.now();
        if (!follows) t.resolve();
      });
    }, true);
    new MutationObserver(() => {
      const r = document.getElementById('result');
      const t = window.timings.at(-1);
      if (!t || t.shown || r.dataset.shown !== r.dataset.wanted) return;
      t.shown = performance.now();
      requestAnimationFrame(() => { t.frame = performance.now(); t.resolve(); });
    }).observe(document.getElementById('result'), { attributes: true, attributeFilter: ['data-shown'] });
  }, fs.statSync(input).size <= FOLLOW_LIMIT);
  const editor = page.getByRole('textbox', { name: 'Program', exact: true });
  await editor.click();
  await page.keyboard.press('Control+End');
  await page.mouse.move(0, 0);
  await page.waitForTimeout(200);
  await page.evaluate(() => { window.timings = []; window.pauses.start(); });
  for (let i = 0; i < KEYSTROKES; i++) {
    await page.keyboard.press(i % 2 ? 'Backspace' : 'Space');
    await page.evaluate(() => window.timings.at(-1).done);
    await page.waitForTimeout(50);  // a typist's pace, the page at rest
  }
  await page.waitForTimeout(500);  // what the page does once typing pauses
  const typingPause = await page.evaluate(() => window.pauses.longest());
  const timings = await page.evaluate(() => window.timings.map(({ down, shown, frame }) => ({ down, shown, frame })));
  const shown = timings.filter((t) => t.shown !== undefined).map((t) => t.shown - t.down);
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
    await page.waitForFunction((n) => window.jumps.length === n && window.jumps.at(-1).arrived, i + 1,
      { timeout: 300_000 });
  }
  const jumps = await page.evaluate(() => window.jumps.map((t) => t.arrived - t.down));
  console.log(`program of ${fs.statSync(input).size} bytes${MISTAKES ? ' with mistakes' : ''}: ${rows || 'no problems'}`);
  console.log(`choosing the file to its output and problems on screen: ${ms(opened - started)}, ` +
    `longest pause ${ms(openPause)}`);
  if (shown.length) console.log(`keydown to output on screen: median ${ms(median(shown))}, slowest ${ms(Math.max(...shown))}`);
  else console.log('keydown to output on screen: not followed at each keystroke (too large)');
  console.log(`keydown to the next frame:   median ${ms(median(frame))}, slowest ${ms(Math.max(...frame))}`);
  console.log(`longest pause while typing: ${ms(typingPause)}`);
  console.log(`F12 to the cursor at the label (line ${labelLine}), ${jumps.length} times: ` +
    `median ${ms(median(jumps))}, slowest ${ms(Math.max(...jumps))}`);
  console.log(median(frame) <= 16 ? 'within one frame (16 ms)' : 'SLOWER than one frame (16 ms)');
  console.log(Math.max(openPause, typingPause) <= 50 ? 'no pause over 50 ms' : 'a PAUSE over 50 ms');
} finally {
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
}
