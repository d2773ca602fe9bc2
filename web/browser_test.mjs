// Browser test of the web page: headless Chromium opens the built page,
// served over http://127.0.0.1 and straight from disk, and a program
// chosen, dropped, typed, pasted, opened from an example or from a link
// must give on the page what the native command gives on the same bytes:
// the downloaded and copied bytes, the messages, the status, and the
// checker's findings in Problems. The page is also used as a person would:
// the output never belongs to an older program, focus stays put, the
// address brings the program back, dark mode, a phone's width, axe.
//
//   node --test web/browser_test.mjs
//
// Settings (environment): VELDOR_SITE, the built page's folder
// (build-web/site); VELDOR_COMMAND, the native command (build/VELDOR);
// VELDOR_CHECK_COMMAND, the native checker (build/VELDOR-check);
// CHROMIUM, the browser (else chromium on PATH). Under CI=true a missing
// corpus fails instead of being skipped.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchHeadless } from './headless.mjs';

const SOURCE = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const SITE = process.env.VELDOR_SITE || path.join(SOURCE, 'build-web', 'site');
const COMMAND = process.env.VELDOR_COMMAND || path.join(SOURCE, 'build', 'VELDOR');
const CHECK_COMMAND = process.env.VELDOR_CHECK_COMMAND || path.join(SOURCE, 'build', 'VELDOR-check');
const CORPUS = path.join(SOURCE, '..', 'shared', 'corpus');
const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const BIG_SIZE = 10_000_000;
const AXE_TAGS = ['wcag2a', 'wcag2aa', 'wcag21aa', 'wcag22aa', 'best-practice'];

let work;     // this run's own temporary folder
let server;   // the static server on 127.0.0.1
let browser;

// --- Helpers ------------------------------------------------------------


// Writes `bytes` to a new file in the work folder and gives its path.
function writeInput(name, bytes) {
  const file = path.join(work, 'inputs', name);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, bytes);
  return file;
}

// Runs the native command on `input`: its status, stdout, stderr and the
// output's bytes (null when it wrote none).
function runCommand(input, name) {
  const out = path.join(work, 'native', path.basename(input) + '.out');
  fs.mkdirSync(path.dirname(out), { recursive: true });
  fs.rmSync(out, { force: true });
  const started = process.hrtime.bigint();
  const run = spawnSync(COMMAND, [input, out, name], { timeout: 60_000, maxBuffer: 1 << 26 });
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  assert.equal(run.error, undefined, `the command did not run: ${run.error}`);
  return {
    status: run.status,
    stdout: run.stdout,
    stderr: run.stderr,
    output: fs.existsSync(out) ? fs.readFileSync(out) : null,
    seconds,
  };
}

// The report's \xHH bytes of a name as the page shows them: each UTF-8
// character that is not a control as itself, every other byte as \xHH.
function shownNames(text) {
  const decoder = new TextDecoder('utf-8', { fatal: true });
  return text.replace(/(?:\\x[0-9A-F]{2})+/g, (run) => {
    const bytes = Buffer.from(run.replace(/\\x/g, ''), 'hex');
    let shown = '';
    for (let at = 0; at < bytes.length;) {
      const length = [1, 2, 3, 4].find((n) => {
        try { return [...decoder.decode(bytes.subarray(at, at + n))].length === 1; } catch (e) { return false; }
      });
      const c = length && decoder.decode(bytes.subarray(at, at + length));
      if (c && !/[\x00-\x1f\x7f-\x9f]/.test(c)) shown += c;
      else for (const b of bytes.subarray(at, at + (length || 1))) shown += `\\x${b.toString(16).toUpperCase().padStart(2, '0')}`;
      at += length || 1;
    }
    return shown;
  });
}

// The native checker's findings on `input`, each "LINE:COLUMN TEXT [KIND]"
// as the Problems list shows them (names as characters), in the report's
// order.
function runChecker(input, name) {
  const run = spawnSync(CHECK_COMMAND, [input, name], { timeout: 60_000, maxBuffer: 1 << 26 });
  assert.equal(run.error, undefined, `the checker did not run: ${run.error}`);
  const prefix = input + ':';
  return run.stdout.toString('utf8').split('\n').filter((l) => l !== '').map((line) => {
    assert.ok(line.startsWith(prefix), `a report line of another file: ${line}`);
    const m = /^(\d+):(\d+): (?:warning|error): (.*) (\[[a-z-]+\])$/.exec(line.slice(prefix.length));
    assert.ok(m, `not a report line: ${line}`);
    return `${m[1]}:${m[2]} ${shownNames(m[3])} ${m[4]}`;
  });
}

// The text the page shows for console bytes: UTF-8 where valid, else
// one character per byte.
function consoleText(bytes) {
  try {
    return new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);
  } catch (e) {
    return Buffer.from(bytes).toString('latin1');
  }
}

// Serves the built page's folder on 127.0.0.1 at a free port.
function serve(root) {
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css' };
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/\/$/, '/index.html');
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Opens the page at `url` in a fresh context and waits for its first
// output. `noWorker` takes Worker away, as in a browser that cannot start
// one; `scheme` is the system's colour scheme. What the page hands the
// clipboard is kept in window.copied as well.
async function openPage(url, { noWorker = false, width = 1100, height = 900, scheme = 'light' } = {}) {
  const context = await browser.newContext({
    acceptDownloads: true, viewport: { width, height }, colorScheme: scheme,
  });
  if (url.startsWith('http')) await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(url).origin });
  if (noWorker) await context.addInitScript(() => { delete window.Worker; });
  await context.addInitScript(() => {
    window.copied = [];
    const write = navigator.clipboard && navigator.clipboard.writeText.bind(navigator.clipboard);
    if (write) navigator.clipboard.writeText = (text) => { window.copied.push(text); return write(text); };
  });
  const page = await context.newPage();
  page.setDefaultTimeout(120_000);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  await page.waitForFunction(() => ['worker', 'page'].includes(document.documentElement.dataset.engine));
  await settled(page);
  page.errors = errors;
  return page;
}

// Waits until the output and the problems on screen belong to the program
// and name on screen: the newest version shown, the checker's findings in.
function settled(page) {
  return page.waitForFunction(() => {
    const result = document.getElementById('result');
    const problems = document.getElementById('problems');
    return result.dataset.shown !== undefined && result.dataset.shown === result.dataset.wanted &&
      result.getAttribute('aria-busy') === 'false' && problems.dataset.shown === result.dataset.shown;
  });
}

// Chooses `input` as the program file with main function name `name`, and
// waits for its output and problems.
async function chooseFile(page, input, name) {
  await page.getByLabel('Main function name').fill(name);
  await page.getByLabel('Program file').setInputFiles(input);
  await fileOpened(page, path.basename(input));
  await settled(page);
}

// Waits for the file `name` to be opened, answering the question asked
// over edited work to open it.
async function fileOpened(page, name) {
  await page.waitForFunction((file) => document.getElementById('program-meta').textContent.startsWith(file) ||
    document.getElementById('replace-dialog').open, name);
  if (await page.locator('#replace-dialog').isVisible()) await page.locator('#replace-open').click();
  await page.waitForFunction((file) => document.getElementById('program-meta').textContent.startsWith(file), name);
}

// The program editor's and the output view's editable content.
const programEditor = (page) => page.getByRole('textbox', { name: 'Program', exact: true });
const outputView = (page) => page.getByRole('textbox', { name: 'Output', exact: true });

// What the page shows for the program on screen; the download's bytes if
// it offers one, and what Copy output puts on the clipboard if it can.
async function readResult(page) {
  const shown = {
    status: await page.locator('#result').getAttribute('data-status'),
    sentence: await page.locator('#status').textContent(),
    messages: await page.locator('#messages').textContent(),
    outputMeta: await page.locator('#output-meta').textContent(),
    problems: await problemRows(page),
    download: null,
    copied: null,
  };
  const link = page.getByRole('link', { name: /^Download/ });
  if (await link.isVisible()) {
    const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
    shown.fileName = download.suggestedFilename();
    shown.download = fs.readFileSync(await download.path());
    await download.delete();
  }
  const copy = page.getByRole('button', { name: 'Copy output' });
  if (await copy.isEnabled()) {
    const before = await page.evaluate(() => window.copied.length);
    await copy.click();
    await page.waitForFunction((n) => window.copied.length > n, before);
    shown.copied = Buffer.from(await page.evaluate(() => window.copied.at(-1)), 'utf8');
  }
  return shown;
}

// The rows of the Problems list, each "LINE:COLUMN TEXT [KIND] SOURCE",
// those of `severity` alone where given: read as a person reads a long
// list, scrolling it from top to bottom (only the rows in sight are
// made).
function problemRows(page, severity = null) {
  return page.evaluate(async (severity) => {
    const box = document.getElementById('problems');
    if (box.hidden) return [];
    const rows = new Map();
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    const read = () => {
      for (const row of box.querySelectorAll('[role="option"]')) {
        if (severity && !row.classList.contains(severity)) continue;
        rows.set(Number(row.getAttribute('aria-posinset')),
          [...row.querySelectorAll('.where, .text, .kind, .source')].map((part) => part.textContent).join(' '));
      }
    };
    const top = box.scrollTop;
    box.scrollTop = 0;
    await frame();
    read();
    while (box.scrollTop + box.clientHeight < box.scrollHeight - 1) {
      box.scrollTop += box.clientHeight;
      await frame();
      read();
    }
    box.scrollTop = top;
    return [...rows].sort((a, b) => a[0] - b[0]).map((row) => row[1]);
  }, severity);
}

// Opens the example `value` from the Examples menu, as a click does;
// where it asks first (the program was edited), answers `answer`
// ('open' or 'keep'). Waits for its output and problems when opened.
async function openExample(page, value, answer = 'open') {
  await page.getByRole('button', { name: 'Open an example…' }).click();
  await page.locator(`#examples-menu [data-example="${value}"]`).click();
  if (await page.locator('#replace-dialog').isVisible()) await page.locator(`#replace-${answer}`).click();
  if (answer === 'open')
    await page.waitForFunction((f) => document.getElementById('program-meta').textContent === `example ${f}.txt`, value);
  await settled(page);
}

// The output view's visible lines, their end marks and jump notes aside.
function outputLines(page) {
  return page.locator('#output .cm-line').evaluateAll((lines) => lines.map((line) =>
    [...line.childNodes].filter((n) => !(n.classList && n.classList.contains('cm-jump-note')))
      .map((n) => n.textContent).join('').replace(/\u21b5$/, '')));
}

// Checks that the page shows for the program on screen what the command
// gives on `input` with `name`.
async function expectSameOnScreen(page, input, name, label = path.basename(input)) {
  const want = runCommand(input, name);
  const got = await readResult(page);
  assert.equal(want.stderr.length, 0, `${label}: the command wrote to stderr`);
  assert.equal(got.status, String(want.status), `${label}: status`);
  assert.equal(got.messages, consoleText(want.stdout), `${label}: messages`);
  if (want.status === 0) {
    assert.match(got.sentence, /\bcomplete\b/, `${label}: sentence`);
    assert.ok(got.download, `${label}: no download offered`);
    assert.ok(got.download.equals(want.output), `${label}: downloaded bytes differ`);
    if (consoleText(want.output) === want.output.toString('utf8'))
      assert.ok(got.copied && got.copied.equals(want.output), `${label}: copied bytes differ`);
  } else {
    assert.match(got.sentence, /incomplete|not converted/, `${label}: sentence`);
    assert.equal(got.download, null, `${label}: a download was offered`);
    assert.equal(got.copied, null, `${label}: copying was offered`);
  }
  assert.deepEqual(page.errors, [], `${label}: errors on the page`);
  return { want, got };
}

// Chooses `input` on the page and checks what it shows against the
// command; the download is named for the file.
async function expectSame(page, input, name, label = path.basename(input)) {
  await chooseFile(page, input, name);
  const result = await expectSameOnScreen(page, input, name, label);
  if (result.want.status === 0)
    assert.equal(result.got.fileName, path.basename(input).replace(/\.[^.]*$/, '') + '.out', `${label}: file name`);
  return result;
}

// Records, at every frame from now until `stop()`, whether what is drawn
// may mislead: an output of an older version that is neither dimmed nor
// without its Download link. Gives the frames that did.
async function watchFrames(page) {
  await page.evaluate(() => {
    window.misleading = [];
    window.watching = true;
    const result = document.getElementById('result');
    const link = document.getElementById('download');
    const frame = () => {
      const old = result.dataset.shown !== result.dataset.wanted;
      const offered = !link.hidden && link.hasAttribute('href');
      if (old && (!result.classList.contains('stale') || offered))
        window.misleading.push({ shown: result.dataset.shown, wanted: result.dataset.wanted, link: link.textContent });
      if (window.watching) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
  return async () => page.evaluate(() => { window.watching = false; return window.misleading; });
}

// The contrast ratio of two CSS colours "rgb(r, g, b)".
function contrast(a, b) {
  const luminance = (color) => {
    const [r, g, bl] = color.match(/[\d.]+/g).slice(0, 3).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

// The focus ring of the focused element: drawn by it or by the box
// around it (an editor's), its colour and the colour behind it, and
// where an element around it cuts it off (its overflow clipping the
// ring's outer edge), as a person would see it cut.
function focusRing(page) {
  return page.evaluate(() => {
    let element = document.activeElement;
    for (let up = element; up && up !== document.body; up = up.parentElement) {
      if (getComputedStyle(up).outlineStyle !== 'none') {
        element = up;
        break;
      }
    }
    const style = getComputedStyle(element);
    let behind = element.parentElement;
    while (behind && getComputedStyle(behind).backgroundColor.match(/rgba\(.*, 0\)|transparent/))
      behind = behind.parentElement;
    const reach = parseFloat(style.outlineOffset) + parseFloat(style.outlineWidth);
    const box = element.getBoundingClientRect();
    const ring = { left: box.left - reach, top: box.top - reach, right: box.right + reach, bottom: box.bottom + reach };
    let clippedBy = null;
    for (let up = element.parentElement; up && up !== document.documentElement && !clippedBy; up = up.parentElement) {
      if (getComputedStyle(up).overflow === 'visible') continue;
      const clip = up.getBoundingClientRect();
      if (ring.left < clip.left - 0.5 || ring.top < clip.top - 0.5 || ring.right > clip.right + 0.5 || ring.bottom > clip.bottom + 0.5)
        clippedBy = `${up.tagName.toLowerCase()}#${up.id}.${up.className}`;
    }
    return {
      element: `${element.tagName.toLowerCase()}#${element.id}.${element.className}`,
      style: style.outlineStyle, width: parseFloat(style.outlineWidth), color: style.outlineColor,
      behind: getComputedStyle(behind || document.body).backgroundColor, clippedBy,
    };
  });
}

// Checks the focus ring of the focused element: solid, 2 px and more,
// 3:1 and more against what is behind it, and whole.
async function expectRing(page, label) {
  const ring = await focusRing(page);
  assert.equal(ring.style, 'solid', `${label}: no focus ring on ${ring.element}`);
  assert.ok(ring.width >= 2, `${label}: a thin focus ring on ${ring.element}`);
  assert.ok(contrast(ring.color, ring.behind) >= 3, `${label}: ring ${ring.color} on ${ring.behind} (${ring.element})`);
  assert.equal(ring.clippedBy, null, `${label}: the ring of ${ring.element} is cut off by ${ring.clippedBy}`);
}

// axe-core's violations on the page as it is.
async function axeViolations(page) {
  if (!await page.evaluate(() => typeof axe === 'object')) await page.addScriptTag({ path: AXE });
  const results = await page.evaluate((tags) =>
    axe.run(document, { runOnly: { type: 'tag', values: tags } }), AXE_TAGS);
  return results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// --- Inputs ---------------------------------------------------------------

// Small programs, each with the main function name to use.
const CASES = [
  ['sum.txt', null, 'MAIN'],   // the bundled examples (read from examples/)
  ['menu.txt', null, 'MENU'],
  ['countdown.txt', null, 'MAIN'],
  ['nested.txt', '\\<< 1 \\<< GLABEL IN 2 \\>> GLABEL TOP GOTOGL IN \\>>', 'MAIN'],
  ['two_warnings.txt', '\\<< \\<< GLABEL A GLABEL B \\>> GOTOGL A \\>>', 'MAIN'],
  ['after_end.txt', '\\<< 1 \\>> GLABEL OUT 2', 'MAIN'],
  ['premature_glabel.txt', '\\<< 1 2 GLABEL', 'MAIN'],
  ['premature_gotogl.txt', '\\<< GLABEL X 1 gotoglue\r\n', 'MAIN'],
  ['empty.txt', '', 'MAIN'],
  ['name with space.txt', '\\<< GLABEL L1 GOTOGL L1 \\>>', 'MY PROG'],
];

// Raw bytes: NUL and every byte 128-255 inside tokens, lone CRs that
// join words, CR LF lines, and a Ctrl-Z with text behind it.
function rawBytes() {
  const high = Buffer.from(Array.from({ length: 128 }, (_, i) => 128 + i));
  return Buffer.concat([
    Buffer.from('\\<<\r\nA\u0000B '), high, Buffer.from(' 1\r2 \r\n'),
    Buffer.from('\\<< GLABEL N\u0000\xe9\xff \\>>\r\nGOTOGL N\u0000\xe9\xff \\>>', 'latin1'),
    Buffer.from('\x1aGLABEL AFTER 3 4 \\>>', 'latin1'),
  ]);
}

// A label in UTF-8 defined below the top level: the warning holds it.
const UTF8_WARNING = '\\<< \\<< GLABEL ÉTAPE \\>> GOTOGL ÉTAPE \\>>';

// A generated program of about `size` bytes, made once per run; with
// `mistakes`, about one problem every 110 bytes.
function generated(size, mistakes = false) {
  const file = path.join(work, `generated-${size}${mistakes ? '-mistakes' : ''}.txt`);
  if (!fs.existsSync(file))
    execFileSync('python3', [path.join(SOURCE, 'bench', 'gen.py'), String(size), file, ...(mistakes ? ['--mistakes'] : [])],
      { timeout: 120_000 });
  return file;
}

// Whether the checker finds `kind`: a kind it is gaining is tested once
// it has it.
function checkerFinds(kind) {
  return fs.readFileSync(path.join(SOURCE, 'language', 'finding.h'), 'utf8').includes(`"${kind}",`);
}

// --- The tests ------------------------------------------------------------

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'veldor web test '));
  assert.ok(fs.existsSync(path.join(SITE, 'index.html')), `no page at ${SITE}: cmake --build --preset web`);
  assert.ok(fs.existsSync(COMMAND), `no command at ${COMMAND}: cmake --workflow --preset default`);
  server = await serve(SITE);
  browser = await launchHeadless();
}, { timeout: 120_000 });

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
}, { timeout: 60_000 });

// The page's two addresses: a static host, and the saved file.
const ORIGINS = [
  ['served over http', () => `http://127.0.0.1:${server.address().port}/`],
  ['opened from disk', () => pathToFileURL(path.join(SITE, 'index.html')).href],
];

for (const [where, url] of ORIGINS) {
  describe(`the page ${where}`, () => {
    let page;
    before(async () => { page = await openPage(url()); }, { timeout: 60_000 });
    after(async () => { if (page) await page.context().close(); }, { timeout: 60_000 });

    test('starts with an example converted, a worker standing by, the checker in', { timeout: 10_000 }, async () => {
      assert.equal(await page.evaluate(() => document.documentElement.dataset.engine), 'worker');
      assert.equal(await page.evaluate(() => document.documentElement.dataset.checker), 'true');
      assert.match(await page.locator('#program-meta').textContent(), /sum\.txt/);
      assert.equal(await page.locator('#result').getAttribute('data-status'), '0');
    });

    test('gives the command\'s bytes, messages and status on small programs', { timeout: 120_000 }, async () => {
      for (const [file, text, name] of CASES) {
        const input = text === null ? path.join(SOURCE, 'examples', file) : writeInput(file, text);
        await expectSame(page, input, name);
      }
    });

    test('lists each warning in a row; one the checker finds too is one row saying both; Messages keeps the command\'s bytes', { timeout: 60_000 }, async () => {
      const input = writeInput('two_warnings.txt', CASES[4][1]);
      const { got } = await expectSame(page, input, 'MAIN');
      assert.equal(got.messages,
        'Warning!  Label definiton "A" not in top level!Warning!  Label definiton "B" not in top level!');
      const checker = runChecker(input, 'MAIN').filter((row) => row.endsWith(' [not-top-level]'));
      assert.equal(checker.length, 2);
      assert.deepEqual(got.problems.filter((row) => / VELDOR(-check)?$/.test(row) && !row.endsWith(' and VELDOR')), [],
        'a label off the top level in two rows');
      assert.deepEqual(got.problems.filter((row) => row.endsWith(' VELDOR-check and VELDOR')),
        checker.map((row) => `${row} VELDOR-check and VELDOR`));
      assert.deepEqual(await page.locator('#problems .also').allTextContents(), [
        'VELDOR: Warning!  Label definiton "A" not in top level!',
        'VELDOR: Warning!  Label definiton "B" not in top level!',
      ]);
      assert.equal(await page.locator('#problems-count').textContent(), '2 problems: 2 warnings');
      const utf8 = await expectSame(page, writeInput('utf8.txt', UTF8_WARNING), 'MAIN');
      assert.equal(utf8.got.messages, 'Warning!  Label definiton "ÉTAPE" not in top level!');
    });

    test('on a premature end offers neither download nor copy, and shows what was written', { timeout: 60_000 }, async () => {
      const input = writeInput('premature.txt', '\\<< 1 \\<< 2 \\>> GOTOGL');
      const { want, got } = await expectSame(page, input, 'MAIN');
      assert.equal(want.status, 4);
      assert.equal(got.messages, 'Premature end of file!');
      assert.match(got.outputMeta, /incomplete/);
      assert.ok(got.problems.some((row) => /Premature end of file! \[premature-end\] VELDOR$/.test(row)));
      assert.deepEqual(await outputLines(page), want.output.toString('latin1').split('\r\n'));
      // The checker's premature end is an error, as its report says; the
      // program left open is a warning.
      const errors = await problemRows(page, 'error');
      assert.ok(errors.some((row) => /\[premature-end\] VELDOR-check$/.test(row)), `errors: ${errors}`);
      assert.ok(!errors.some((row) => /\[unclosed\] VELDOR-check$/.test(row)), `errors: ${errors}`);
      assert.ok(got.problems.some((row) => /\[unclosed\] VELDOR-check$/.test(row)));
    });

    test('shows a file that is not UTF-8 or holds NUL read-only, and converts its exact bytes', { timeout: 60_000 }, async () => {
      const { want, got } = await expectSame(page, writeInput('raw.bin', rawBytes()), 'MAIN');
      assert.ok(want.output.includes(0) && want.output.includes(0xff), 'the output keeps NUL and 255');
      assert.ok(!want.output.includes(Buffer.from('AFTER')), 'nothing after Ctrl-Z');
      assert.match(got.messages, /^Warning! {2}Label definiton "N\u0000\u00e9\u00ff" not in top level!$/);
      assert.match(await page.locator('#program-notice').textContent(), /read-only because it holds NUL bytes/);
      assert.equal(await programEditor(page).getAttribute('aria-readonly'), 'true');
      await chooseFile(page, writeInput('latin1.txt', Buffer.from('\\<< GLABEL \xc9T \\>>', 'latin1')), 'MAIN');
      assert.match(await page.locator('#program-notice').textContent(), /not valid UTF-8/);
      await expectSameOnScreen(page, path.join(work, 'inputs', 'latin1.txt'), 'MAIN');
      await chooseFile(page, path.join(SOURCE, 'examples', 'sum.txt'), 'MAIN');
      assert.equal(await page.locator('#program-notice').isVisible(), false);
      assert.equal(await programEditor(page).getAttribute('aria-readonly'), null);
    });

    test('gives the checker\'s findings with their positions, as the native checker does', { timeout: 60_000 }, async () => {
      // A pasted glyph as a name is shown as itself; a control character
      // in a name as \xHH, as the report has it.
      writeInput('glyph.txt', Buffer.from('\\<< GOTOGL \u00ab GOTOGL A\u0085 \\>>', 'utf8'));
      for (const [file, name] of [['countdown.txt', 'MAIN'], ['two_warnings.txt', 'MAIN'], ['glyph.txt', 'MAIN']]) {
        const input = file === 'countdown.txt' ? path.join(SOURCE, 'examples', file) : path.join(work, 'inputs', file);
        await chooseFile(page, input, name);
        const rows = await problemRows(page);
        const found = rows.filter((row) => / VELDOR-check( and VELDOR)?$/.test(row))
          .map((row) => row.replace(/ VELDOR-check( and VELDOR)?$/, ''));
        assert.deepEqual(found.sort(), runChecker(input, name).sort(), `${file}: the checker's rows`);
        for (const row of rows) assert.match(row, /^\d+:\d+ /, `${file}: a row without its position: ${row}`);
        if (file === 'glyph.txt') {
          assert.ok(rows.some((row) => row.includes('no label \u00ab ')), `rows: ${rows}`);
          assert.ok(rows.some((row) => row.includes('no label A\\xC2\\x85 ')), `rows: ${rows}`);
        }
      }
    });

    test('converts the real programs of the corpus', { timeout: 300_000 }, async (t) => {
      if (!fs.existsSync(CORPUS)) {
        assert.ok(process.env.CI !== 'true', `no corpus at ${CORPUS}`);
        t.skip(`no corpus at ${CORPUS}`);
        return;
      }
      const files = fs.readdirSync(CORPUS).filter((f) => f.endsWith('.txt')).sort();
      assert.ok(files.length > 0, 'the corpus is empty');
      for (const file of files) await expectSame(page, path.join(CORPUS, file), 'MAIN');
    });

    test('converts a 10 MB program without freezing the page, as fast as the command', { timeout: 300_000 }, async (t) => {
      const input = generated(BIG_SIZE);
      // The page's main thread keeps ticking while the worker converts.
      await page.evaluate(() => {
        window.longestPause = 0;
        let last = performance.now();
        window.ticker = setInterval(() => {
          const now = performance.now();
          window.longestPause = Math.max(window.longestPause, now - last);
          last = now;
        }, 10);
      });
      const started = Date.now();
      await page.getByLabel('Program file').setInputFiles(input);
      await page.waitForFunction(() => document.getElementById('program-meta').textContent.startsWith('generated'));
      await page.locator('#result[aria-busy="false"]').waitFor();
      const pageSeconds = (Date.now() - started) / 1000;
      const pause = await page.evaluate(() => { clearInterval(window.ticker); return window.longestPause; });
      await settled(page);
      const want = runCommand(input, 'MAIN');
      const command = Math.min(want.seconds, runCommand(input, 'MAIN').seconds);
      t.diagnostic(`10 MB: page ${pageSeconds.toFixed(2)} s from choosing to output, command ${command.toFixed(2)} s, ` +
        `longest pause of the page ${pause.toFixed(0)} ms`);
      const shown = await readResult(page);
      assert.equal(shown.status, '0');
      assert.equal(shown.messages, consoleText(want.stdout));
      assert.ok(shown.download.equals(want.output), 'downloaded bytes differ');
      assert.ok(shown.copied.equals(want.output), 'copied bytes differ');
      const lines = want.output.toString('latin1').split('\r\n');
      assert.match(shown.outputMeta, new RegExp(`^${lines.length.toLocaleString('en')} lines`));
      assert.deepEqual((await outputLines(page))[0], lines[0]);
      // The output's last line, and its 7-digit number fitting its column.
      await outputView(page).click();
      await page.keyboard.press('Control+End');
      await page.waitForFunction((n) => [...document.querySelectorAll('#output .cm-lineNumbers .cm-gutterElement')]
        .some((e) => e.textContent === String(n)), lines.length);
      assert.equal((await outputLines(page)).at(-1), lines.at(-1));
      const overflow = await page.locator('#output .cm-lineNumbers .cm-gutterElement').evaluateAll((cells) =>
        cells.filter((c) => c.scrollWidth > c.clientWidth).length);
      assert.equal(overflow, 0, 'line numbers overflow their column');
      assert.ok(pause < 500, `the page froze for ${pause.toFixed(0)} ms`);
      assert.ok(pageSeconds <= 2 * command + 1, `the page took ${pageSeconds} s, the command ${command} s`);
      await chooseFile(page, path.join(SOURCE, 'examples', 'sum.txt'), 'MAIN');
    });
  });
}

describe('the page without a worker', () => {
  test('converts on the page itself', { timeout: 60_000 }, async () => {
    const page = await openPage(ORIGINS[1][1](), { noWorker: true });
    try {
      assert.equal(await page.evaluate(() => document.documentElement.dataset.engine), 'page');
      await expectSame(page, path.join(SOURCE, 'examples', 'menu.txt'), 'MENU');
      await expectSame(page, writeInput('premature2.txt', '\\<< GLABEL'), 'MAIN');
      await expectSame(page, generated(300_000), 'MAIN');
    } finally {
      await page.context().close();
    }
  });
});

describe('using the page', () => {
  let page;
  before(async () => { page = await openPage(ORIGINS[0][1]()); }, { timeout: 60_000 });
  after(async () => { if (page) await page.context().close(); }, { timeout: 60_000 });

  test('typing a program: the output follows each keystroke, converted from UTF-8', { timeout: 60_000 }, async () => {
    const watch = await watchFrames(page);
    await programEditor(page).click();
    await page.keyboard.press('Control+A');
    await page.keyboard.press('Delete');
    await settled(page);
    assert.equal(await page.locator('#result').getAttribute('data-status'), '0');
    const typed = '\\<< 1 GLABEL ÉTÉ 2 GOTOGL ÉTÉ \\>>';
    await page.keyboard.type(typed, { delay: 15 });
    await settled(page);
    assert.deepEqual(await watch(), [], 'an older output was drawn as if it were the program\'s');
    assert.equal(await programEditor(page).textContent(), typed);
    await expectSameOnScreen(page, writeInput('typed.txt', typed), 'MAIN');
    // Undo takes the typing back.
    await programEditor(page).click();
    for (let i = 0; i < 40; i++) await page.keyboard.press('Control+Z');
    await settled(page);
    assert.equal(await programEditor(page).textContent(), '');
  });

  test('pasting a program and editing the name: the output follows without a button', { timeout: 60_000 }, async () => {
    const pasted = '\\<<\n  GLABEL A\n  \\<< GLABEL B \\>>\n  GOTOGL A\n\\>>\n';
    await programEditor(page).click();
    await page.keyboard.press('Control+A');
    await programEditor(page).evaluate((content, text) => {
      const data = new DataTransfer();
      data.setData('text/plain', text);
      content.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, pasted);
    await settled(page);
    await expectSameOnScreen(page, writeInput('pasted.txt', pasted), 'MAIN');
    await page.getByLabel('Main function name').fill('START');
    await settled(page);
    const { got } = await expectSameOnScreen(page, path.join(work, 'inputs', 'pasted.txt'), 'START');
    assert.ok(got.download.includes(Buffer.from("'START' STO")), 'the output is not the new name\'s');
  });

  test('never shows an older program\'s output: big file, then a premature one, then the name', { timeout: 120_000 }, async () => {
    const big = generated(3_000_000);
    const premature = writeInput('premature.txt', '\\<< 1 \\<< 2 \\>> GOTOGL');
    await chooseFile(page, big, 'MAIN');
    assert.equal(await page.locator('#result').getAttribute('data-status'), '0');
    const watch = await watchFrames(page);
    // Chosen after a finished big conversion, and again while one runs.
    await page.getByLabel('Program file').setInputFiles(premature);
    await settled(page);
    await page.getByLabel('Program file').setInputFiles(big);
    await page.waitForFunction(() => document.getElementById('program-meta').textContent.startsWith('generated'));
    await page.getByLabel('Program file').setInputFiles(premature);
    await page.waitForFunction(() => document.getElementById('program-meta').textContent.startsWith('premature'));
    await page.getByLabel('Main function name').fill('OTHER');
    await settled(page);
    assert.deepEqual(await watch(), [], 'an older output was drawn as if it were the program\'s');
    const got = await readResult(page);
    assert.equal(got.status, '4');
    assert.match(got.sentence, /incomplete/);
    assert.equal(got.download, null);
    assert.equal(await page.locator('#download').isVisible(), false);
  });

  test('Examples opens sum, menu and the program with mistakes', { timeout: 60_000 }, async () => {
    for (const [value, file, name] of [['countdown', 'countdown.txt', 'MAIN'], ['menu', 'menu.txt', 'MENU'], ['sum', 'sum.txt', 'MAIN']]) {
      await openExample(page, value);
      assert.equal(await page.getByLabel('Main function name').inputValue(), name);
      const { got } = await expectSameOnScreen(page, path.join(SOURCE, 'examples', file), name, file);
      if (value === 'countdown') assert.ok(got.problems.length >= 3, `countdown: ${got.problems.length} problems`);
      if (value === 'sum') {
        assert.deepEqual(got.problems, []);
        assert.match(await page.locator('#problems-empty').textContent(), /^No problems/);
      }
    }
  });

  test('choosing a problem puts the cursor on its line and column; the lines are marked', { timeout: 60_000 }, async () => {
    await openExample(page, 'countdown');
    const rows = page.locator('#problems [role="option"]');
    assert.ok(await rows.count() >= 3);
    assert.ok(await page.locator('#editor .cm-problem-sign').count() >= 2, 'no lines marked');
    for (let i = 0; i < await rows.count(); i++) {
      const where = await rows.nth(i).locator('.where').textContent();
      await rows.nth(i).click();
      assert.ok(await programEditor(page).evaluate((e) => e === document.activeElement), 'the editor has no focus');
      assert.equal(await cursorAt(page), where, `row ${i}: the cursor's place`);
    }
  });

  test('the address holds the program and the name, and brings both back', { timeout: 60_000 }, async () => {
    const program = '\\<< GLABEL ÉTAPE 1 GOTOGL ÉTAPE \\>>\n';
    await programEditor(page).click();
    await page.keyboard.press('Control+A');
    await page.keyboard.insertText(program);
    await page.getByLabel('Main function name').fill('SHARED');
    await page.waitForFunction(() => location.hash.includes('name=SHARED&program='));
    const address = page.url();
    assert.ok(!address.includes('GLABEL'), 'the program is not compressed');
    const other = await openPage(address);
    try {
      assert.equal(await other.getByLabel('Main function name').inputValue(), 'SHARED');
      assert.equal(await programEditor(other).textContent(), program.trimEnd());
      await expectSameOnScreen(other, writeInput('shared.txt', program), 'SHARED');
    } finally {
      await other.context().close();
    }
  });

  test('focus stays where it was through a conversion', { timeout: 60_000 }, async () => {
    await openExample(page, 'sum');
    await page.getByLabel('Main function name').click();
    await page.keyboard.type('X');
    await settled(page);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'name');
    await page.getByRole('button', { name: 'Convert' }).focus();
    await page.keyboard.press('Enter');
    await settled(page);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'convert');
    await programEditor(page).click();
    await page.keyboard.type(' 1');
    await settled(page);
    assert.ok(await programEditor(page).evaluate((e) => e === document.activeElement));
  });

  test('a dropped file is opened and converted', { timeout: 60_000 }, async () => {
    const input = path.join(SOURCE, 'examples', 'menu.txt');
    const drop = await page.evaluateHandle((bytes) => {
      const data = new DataTransfer();
      data.items.add(new File([new Uint8Array(bytes)], 'menu.txt'));
      return data;
    }, [...fs.readFileSync(input)]);
    await page.getByLabel('Main function name').fill('MENU');
    await page.dispatchEvent('body', 'drop', { dataTransfer: drop });
    await fileOpened(page, 'menu.txt');
    await settled(page);
    const { got } = await expectSameOnScreen(page, input, 'MENU');
    assert.equal(got.fileName, 'menu.out');
  });

  test('says what is missing: a main function name', { timeout: 60_000 }, async () => {
    await page.getByLabel('Main function name').fill('');
    await assert.doesNotReject(page.getByRole('alert').filter({ hasText: 'name' }).waitFor());
    assert.equal(await page.getByRole('link', { name: /^Download/ }).isVisible(), false);
    // Nothing to convert is neither green nor the style of the run before.
    assert.equal(await page.locator('#status').getAttribute('class'), 'status none');
    await page.getByLabel('Main function name').fill('MAIN');
    await settled(page);
  });

  test('copying the output, by button or selection, gives the DOS text on the clipboard itself', { timeout: 60_000 }, async () => {
    await openExample(page, 'menu');
    await page.getByRole('button', { name: 'Copy output' }).click();
    await page.getByRole('status').filter({ hasText: 'Copied' }).waitFor();
    const clipboard = () => page.evaluate(() => navigator.clipboard.readText()).then((t) => Buffer.from(t, 'utf8'));
    const want = runCommand(path.join(SOURCE, 'examples', 'menu.txt'), 'MENU').output;
    assert.ok((await clipboard()).equals(want), 'Copy output');
    // So does a selection of the whole output, copied from the keyboard.
    await page.evaluate(() => navigator.clipboard.writeText(''));
    await outputView(page).click();
    await page.keyboard.press('Control+A');
    await page.keyboard.press('Control+C');
    for (let i = 0; i < 50 && (await clipboard()).length === 0; i++) await page.waitForTimeout(20);
    assert.ok((await clipboard()).equals(want), 'Ctrl+A, Ctrl+C in the output');
  });
});

// The active line of the program editor, as its gutter shows it.
const activeLine = (page) => page.locator('#editor .cm-lineNumbers .cm-activeLineGutter').textContent().then(Number);
// The word `text` on source line `line` of the program editor.
const wordOn = (page, line, text) => page.locator('#editor .cm-line').nth(line - 1).getByText(text, { exact: true });
// The lines marked in a view ('#editor' or '#output'), by number.
const markedLines = (page, view) => page.locator(`${view} .cm-line`).evaluateAll((lines) => {
  const view = lines[0].closest('.cm-editor');
  const numbers = [...view.querySelectorAll('.cm-lineNumbers .cm-gutterElement')]
    .filter((g) => g.offsetHeight > 0).map((g) => ({ top: g.getBoundingClientRect().top, n: Number(g.textContent) }));
  return lines.filter((l) => l.classList.contains('cm-linked-line')).map((l) => {
    const top = l.getBoundingClientRect().top;
    return numbers.reduce((a, b) => (Math.abs(b.top - top) < Math.abs(a.top - top) ? b : a)).n;
  });
});
// Whether an element of the program editor's is in its sight.
const inSight = (locator) => locator.evaluate((e) => {
  const box = e.getBoundingClientRect();
  const scroller = e.closest('.cm-scroller').getBoundingClientRect();
  return box.top >= scroller.top && box.bottom <= scroller.bottom;
});
// The rows of the Structure list, each its parts' texts: read as a person
// reads a long list, scrolling it from top to bottom (only the rows in
// sight are made).
const structureRows = (page) => page.evaluate(async () => {
  const box = document.getElementById('structure');
  const rows = new Map();
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  const read = () => {
    for (const row of box.querySelectorAll('[role="option"]'))
      rows.set(Number(row.getAttribute('aria-posinset')), [...row.children].map((part) => part.textContent));
  };
  const top = box.scrollTop;
  box.scrollTop = 0;
  await frame();
  read();
  while (box.scrollTop + box.clientHeight < box.scrollHeight - 1) {
    box.scrollTop += box.clientHeight;
    await frame();
    read();
  }
  box.scrollTop = top;
  await frame();
  return [...rows].sort((a, b) => a[0] - b[0]).map((row) => row[1]);
});
// Waits until the Structure list belongs to the program on screen.
const structureSettled = (page) => page.waitForFunction(() => {
  const list = document.getElementById('structure');
  return list.getAttribute('aria-busy') === 'false' && list.dataset.shown === document.getElementById('result').dataset.shown;
});

// The bytes of each segment's store in a converted output: from the
// line after the outer program's opening to each store, its STO line
// included, the last store's two lines too, the closing line left out.
function segmentBytes(output) {
  const lines = output.toString('latin1').split('\r\n');
  const sizes = [0];
  for (let i = 1; i < lines.length - 1; i++) {
    sizes[sizes.length - 1] += lines[i].length + 2;
    if (/^'.*' STO$/.test(lines[i])) sizes.push(0);
  }
  return sizes;
}

describe('the structure and the language server', () => {
  let page;
  before(async () => { page = await openPage(ORIGINS[0][1]()); }, { timeout: 60_000 });
  after(async () => { if (page) await page.context().close(); }, { timeout: 60_000 });
  const menu = path.join(SOURCE, 'examples', 'menu.txt');
  const openMenu = async () => {
    await openExample(page, 'menu');
    await structureSettled(page);
  };

  test('Structure lists the segments as they are stored, with their lines and bytes; Enter goes to a label', { timeout: 60_000 }, async () => {
    await openMenu();
    const sizes = segmentBytes(runCommand(menu, 'MENU').output);
    const bytes = (n) => `${n} bytes`;
    assert.deepEqual(await structureRows(page), [
      ['MENU', 'main function', 'lines 1–6', bytes(sizes[0])],
      ['ADD', 'label', 'lines 7–8', bytes(sizes[1])],
      ['MUL', 'label', 'lines 9–10', bytes(sizes[2])],
      ['DONE', 'label', 'lines 11–13', bytes(sizes[3])],
    ]);
    assert.equal(await page.locator('#structure-count').textContent(), '4 segments');
    // One stop of the Tab key; the arrows move in it; Enter goes to the
    // label, the focus with it.
    await page.locator('#structure').focus();
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.locator('#structure [aria-selected=true] .segment-name').textContent(), 'MUL');
    assert.equal(await page.locator('#structure').getAttribute('aria-activedescendant'),
      await page.locator('#structure [aria-selected=true]').getAttribute('id'));
    await page.keyboard.press('Enter');
    assert.ok(await programEditor(page).evaluate((e) => e === document.activeElement), 'the editor has no focus');
    assert.equal(await activeLine(page), 9);
    await page.locator('#structure').focus();
    await page.keyboard.press('End');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.closest('#structure')), null, 'Tab stays in the list');
    // A click chooses too; the name follows the main function's.
    await page.locator('#structure [role=option]').nth(1).click();
    assert.equal(await activeLine(page), 7);
    await page.getByLabel('Main function name').fill('START');
    await settled(page);
    await structureSettled(page);
    assert.equal((await structureRows(page))[0][0], 'START');
    await page.getByLabel('Main function name').fill('MENU');
    await settled(page);
  });

  test('a segment chosen puts the cursor on its label\'s name; a label defined twice is entered at the definition that stands; F2 off a name says why', { timeout: 60_000 }, async () => {
    await openMenu();
    await page.locator('#structure [role=option]').nth(1).click();
    await page.keyboard.type('Z');
    await settled(page);
    assert.equal(await page.locator('#editor .cm-line').nth(6).textContent(), 'GLABEL ZADD');
    await page.keyboard.press('Control+Z');
    await settled(page);
    await pasteProgram(page, '\\<<\nGLABEL A 1\nGLABEL A 2\nGOTOGL A\nGOTOGL NOWHERE\n\\>>');
    await structureSettled(page);
    const notes = await page.locator('#output .cm-line').evaluateAll((lines) => lines
      .filter((l) => l.querySelector('.cm-jump-note'))
      .map((l) => [l.firstChild.textContent, l.querySelector('.cm-jump-note').textContent]));
    assert.deepEqual(notes, [['#6FD1h SYSEVAL A', '\u2192 line 3'],
      ['#6FD1h SYSEVAL NOWHERE', '\u2192 no label of this name: the name is evaluated']]);
    // F12 on the jump to no label says why it goes nowhere.
    await wordOn(page, 5, 'NOWHERE').click();
    await page.keyboard.press('F12');
    await page.locator('.cm-lsp-message-error').filter({ hasText: /^Nothing to go to: no GLABEL/ }).waitFor({ timeout: 10_000 });
    await page.locator('.cm-lsp-message-error .cm-dialog-close').click();
    assert.equal(await page.locator('#editor .cm-activeLine').textContent(), 'GOTOGL NOWHERE');
    await wordOn(page, 2, '1').click();
    await page.keyboard.press('F2');
    await page.locator('.cm-lsp-message-error').filter({ hasText: /^Cannot rename here: ./ }).waitFor({ timeout: 10_000 });
    await page.locator('.cm-lsp-message-error .cm-dialog-close').click();
  });

  test('an output line marks the source line it came from; a source line marks its output lines; jumps say where they go', { timeout: 60_000 }, async () => {
    await openMenu();
    const want = runCommand(menu, 'MENU').output.toString('latin1').split('\r\n');
    // Every jump line notes the line of its label.
    const notes = await page.locator('#output .cm-line').evaluateAll((lines) => lines
      .filter((l) => l.querySelector('.cm-jump-note'))
      .map((l) => [l.firstChild.textContent, l.querySelector('.cm-jump-note').textContent]));
    assert.deepEqual(notes.slice(0, 3), [
      ['#6FD1h SYSEVAL ADD', '→ line 7'], ['#6FD1h SYSEVAL MUL', '→ line 9'], ['#6FD1h SYSEVAL DONE', '→ line 11']]);
    // Choosing the jump to MUL (a click) marks line 5 alone in the program.
    const jumpLine = want.indexOf('#6FD1h SYSEVAL MUL') + 1;
    await page.locator('#output .cm-line').nth(jumpLine - 1).click();
    assert.deepEqual(await markedLines(page, '#editor'), [5]);
    assert.ok(await outputView(page).evaluate((e) => e === document.activeElement), 'the output lost the focus');
    // The arrow keys choose too: the next line down, END, is line 5's.
    await page.keyboard.press('ArrowDown');
    assert.deepEqual(await markedLines(page, '#editor'), [5]);
    // A segment break's four lines come from its label; the trailer from
    // no source line.
    await page.keyboard.press('Control+End');
    assert.deepEqual(await markedLines(page, '#editor'), []);
    const breakLine = want.indexOf("'MUL' STO") + 1;
    await page.locator('#output .cm-line').filter({ hasText: "'MUL' STO" }).click();
    assert.deepEqual(await markedLines(page, '#editor'), [11]);
    // The cursor on source line 9 (GLABEL MUL) marks the four lines of its
    // break and nothing else.
    await wordOn(page, 9, 'MUL').click();
    const start = want.indexOf('MUL') + 1;
    assert.deepEqual(await markedLines(page, '#output'), [start, start + 1, start + 2, start + 3]);
    assert.ok(breakLine > start + 3);
  });

  test('choosing an output line scrolls the program editor to its source line', { timeout: 60_000 }, async () => {
    const lines = Array.from({ length: 200 }, (_, i) => `  ${i} DROP`);
    const program = ['\\<<', ...lines, '  GOTOGL END', 'GLABEL END', '\\>>'].join('\n');
    await programEditor(page).click();
    await page.keyboard.press('Control+A');
    await page.keyboard.insertText(program);
    await settled(page);
    await structureSettled(page);
    await programEditor(page).press('Control+Home');
    await outputView(page).click();
    await page.keyboard.press('Control+End');
    // Up from the trailer, which comes from no source line, to the
    // closing token of the program.
    for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowUp');
    await page.waitForTimeout(100);
    assert.deepEqual(await markedLines(page, '#editor'), [204]);
    assert.ok(await inSight(page.locator('#editor .cm-linked-line')), 'the marked line is out of sight');
  });

  test('F12 and Ctrl+click on a jump go to its label; Shift+F12 lists every jump to it', { timeout: 60_000 }, async () => {
    await openMenu();
    await wordOn(page, 4, 'ADD').click();
    await page.keyboard.press('F12');
    await page.waitForFunction(() => document.querySelector('#editor .cm-activeLineGutter').textContent === '7');
    await wordOn(page, 6, 'DONE').click({ modifiers: ['Control'] });
    await page.waitForFunction(() => document.querySelector('#editor .cm-activeLineGutter').textContent === '11');
    await page.keyboard.press('Shift+F12');
    const list = page.getByRole('listbox', { name: 'Reference list' });
    await list.waitFor();
    assert.deepEqual((await list.getByRole('option').allTextContents()).map((t) => t.trim()), [
      '6:   GOTOGL DONE', '8:   + GOTOGL DONE', '10:   * GOTOGL DONE', '11: GLABEL DONE']);
    assert.ok(await list.evaluate((e) => e === document.activeElement), 'the list has no focus');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    assert.equal(await activeLine(page), 8);
    await programEditor(page).press('Escape');
    assert.equal(await list.count(), 0, 'Esc leaves the list open');
  });

  test('F2 renames a label and every jump to it, and refuses a name that cannot be one', { timeout: 60_000 }, async () => {
    await openMenu();
    await wordOn(page, 8, 'DONE').click();
    await page.keyboard.press('F2');
    const field = page.getByLabel('New name for DONE');
    await field.waitFor();
    assert.equal(await field.inputValue(), 'DONE');
    await page.keyboard.type('FINI');  // the name is selected: typing replaces it
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.querySelector('#editor').textContent.includes('DONE "DONE"'));
    await settled(page);
    const text = await programEditor(page).evaluate((e) => e.cmView ? '' : [...e.querySelectorAll('.cm-line')].map((l) => l.textContent).join('\n'));
    assert.equal((text.match(/\bFINI\b/g) || []).length, 4);
    assert.ok(text.includes('"DONE"'), 'a string was renamed');
    await structureSettled(page);
    assert.equal((await structureRows(page))[3][0], 'FINI');
    assert.ok(await programEditor(page).evaluate((e) => e === document.activeElement));
    // Undo takes the whole rename back in one step.
    await page.keyboard.press('Control+Z');
    await settled(page);
    assert.ok((await programEditor(page).textContent()).includes('GLABEL DONE'));
    // A name with a space would be two tokens: the server says so.
    await wordOn(page, 7, 'ADD').click();
    await page.keyboard.press('F2');
    await page.getByLabel('New name for ADD').fill('TWO WORDS');
    await page.keyboard.press('Enter');
    await page.locator('.cm-lsp-message-error').filter({ hasText: 'cannot hold whitespace' }).waitFor();
    assert.ok((await programEditor(page).textContent()).includes('GLABEL ADD'));
    await page.locator('.cm-lsp-message-error .cm-dialog-close').click();
  });

  test('Format lays the program out, by its button or Shift+Alt+F, as one step of undo', { timeout: 60_000 }, async () => {
    const lines = () => programEditor(page).evaluate((e) => [...e.querySelectorAll('.cm-line')].map((l) => l.textContent).join('\n'));
    const ugly = '\\<<\nIF 1 THEN\n2   3\nEND\n\\>>';
    const neat = '\\<<\n  IF 1 THEN\n    2 3\n  END\n\\>>\n';
    await openExample(page, 'sum');  // lines that end in LF, as pasted
    await pasteProgram(page, ugly);
    await page.locator('#format').click();
    await page.waitForFunction(() => document.querySelector('#editor').textContent.includes('    2 3'));
    await settled(page);
    assert.equal(await lines(page), neat);
    assert.ok(await programEditor(page).evaluate((e) => e === document.activeElement), 'Format left the focus on the button');
    await expectSameOnScreen(page, writeInput('formatted.txt', neat), 'MAIN');
    await programEditor(page).click();
    await page.keyboard.press('Control+Z');
    await settled(page);
    assert.equal(await lines(page), ugly, 'formatting is not one step of undo');
    await page.keyboard.press('Shift+Alt+F');
    await page.waitForFunction(() => document.querySelector('#editor').textContent.includes('    2 3'));
    assert.equal(await lines(page), neat);
  });

  test('resting the pointer on a jump or a label tells what it is', { timeout: 60_000 }, async () => {
    await openMenu();
    await wordOn(page, 5, 'MUL').hover();
    const tip = page.locator('.cm-lsp-hover-tooltip');
    await tip.waitFor();
    assert.match(await tip.innerText(), /^jump to label MUL, line 9\s+GLABEL MUL/);
    await page.mouse.move(1, 1);
    await tip.waitFor({ state: 'detached' });
    await wordOn(page, 11, 'DONE').hover();
    await tip.waitFor();
    assert.match(await tip.innerText(), /^label DONE: 3 jumps reach it; it starts the segment stored under DONE, lines 11-13\./);
    await page.mouse.move(1, 1);
  });

  test('label names complete after GOTOGL', { timeout: 60_000 }, async () => {
    await openMenu();
    await page.locator('#editor .cm-line').nth(11).click();
    await page.keyboard.press('End');
    await page.keyboard.type(' GOTOGL M');
    const options = page.locator('.cm-tooltip-autocomplete [role=option]');
    await options.first().waitFor();
    assert.deepEqual((await options.allTextContents()).sort(), ['MENUmain function', 'MULlabel, line 9']);
    await page.waitForTimeout(200);  // the list takes keys once a person could see it
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await settled(page);
    assert.match(await page.locator('#editor .cm-line').nth(11).textContent(), /GOTOGL (MUL|MENU)$/);
  });

  test('a large program is served by the worker, a small one again by the page', { timeout: 120_000 }, async () => {
    const big = generated(300_000);
    await chooseFile(page, big, 'MAIN');
    await structureSettled(page);
    const firstLabel = /GLABEL (\S+)/.exec(fs.readFileSync(big, 'latin1'));
    const labelLine = fs.readFileSync(big, 'latin1').slice(0, firstLabel.index).split('\n').length;
    await programEditor(page).click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type(` GOTOGL ${firstLabel[1]}`);
    await settled(page);
    await page.keyboard.press('F12');
    await page.waitForFunction((n) => document.querySelector('#editor .cm-activeLineGutter').textContent === String(n), labelLine);
    const sizes = segmentBytes(runCommand(writeInput('big-typed.txt',
      Buffer.concat([fs.readFileSync(big), Buffer.from(` GOTOGL ${firstLabel[1]}`)])), 'MAIN').output);
    // Only the rows in sight are made, however many segments.
    assert.ok(sizes.length > 200, `${sizes.length} segments`);
    assert.ok(await page.locator('#structure [role=option]').count() < 60, 'segments out of sight are drawn');
    assert.deepEqual((await structureRows(page)).map((row) => row[3]), sizes.map((n) =>
      n < 1000 ? `${n} bytes` : `${(n / 1e3).toFixed(1)} kB`));
    await openMenu();
    await wordOn(page, 4, 'ADD').click();
    await page.keyboard.press('F12');
    await page.waitForFunction(() => document.querySelector('#editor .cm-activeLineGutter').textContent === '7');
    assert.deepEqual(page.errors, []);
  });

  for (const scheme of ['light', 'dark']) {
    test(`axe finds nothing in ${scheme} mode with a hover, marked lines and the structure shown`, { timeout: 60_000 }, async () => {
      const other = await openPage(ORIGINS[0][1](), { scheme });
      try {
        await openExample(other, 'menu');
        await structureSettled(other);
        await other.locator('#output .cm-line').filter({ hasText: 'SYSEVAL MUL' }).click();
        await other.locator('#structure').focus();
        await wordOn(other, 4, 'ADD').hover();
        await other.locator('.cm-lsp-hover-tooltip').waitFor();
        assert.ok(await other.locator('#output .cm-linked-line, #editor .cm-linked-line').count() > 0);
        assert.deepEqual(await axeViolations(other), []);
        assert.deepEqual(other.errors, []);
      } finally {
        await other.context().close();
      }
    });
  }
});

// The cursor's place in the program editor, "LINE:COLUMN" in bytes, as
// the line numbers and the text before the cursor show it.
function cursorAt(page) {
  return page.evaluate(() => {
    const line = document.querySelector('#editor .cm-lineNumbers .cm-activeLineGutter').textContent;
    const sel = window.getSelection();
    const node = sel.focusNode;
    const range = document.createRange();
    range.setStart((node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement).closest('.cm-line'), 0);
    range.setEnd(node, sel.focusOffset);
    return `${line}:${new TextEncoder().encode(range.toString()).length + 1}`;
  });
}

// The Problems list's current row: its place in the list and its text.
function currentRow(page) {
  return page.evaluate(() => {
    const box = document.getElementById('problems');
    const row = document.getElementById(box.getAttribute('aria-activedescendant'));
    return row && { at: Number(row.getAttribute('aria-posinset')), selected: row.getAttribute('aria-selected'),
      where: row.querySelector('.where').textContent, kind: row.querySelector('.kind').textContent };
  });
}

// Pastes `text` over the whole program, as from the clipboard.
async function pasteProgram(page, text) {
  await programEditor(page).click();
  await page.keyboard.press('Control+A');
  await programEditor(page).evaluate((content, pasted) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    content.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
  await settled(page);
}

// What is read out last in the live region `id`.
const spoken = (page, id) => page.locator(`#${id}`).textContent();

describe('following the problems', () => {
  let page;
  before(async () => { page = await openPage(ORIGINS[0][1]()); }, { timeout: 60_000 });
  after(async () => { if (page) await page.context().close(); }, { timeout: 60_000 });

  test('F8 and Shift+F8 go to the next and previous problem from the cursor, the list following, each read out', { timeout: 60_000 }, async () => {
    await openExample(page, 'countdown');
    assert.equal(await page.getByRole('status').filter({ hasText: /^3 problems: 3 warnings$/ }).count(), 1,
      'the count is not in a live region');
    await programEditor(page).click();
    await page.keyboard.press('Control+Home');
    // The label off the top level, which the checker and the converter
    // both find, is one stop.
    const steps = [['F8', '6:24', 1], ['F8', '7:14', 2], ['F8', '8:8', 3], ['F8', '6:24', 1],
      ['Shift+F8', '8:8', 3], ['Shift+F8', '7:14', 2]];
    for (const [key, where, at] of steps) {
      await page.keyboard.press(key);
      assert.equal(await cursorAt(page), where, `${key} to ${where}`);
      assert.ok(await programEditor(page).evaluate((e) => e === document.activeElement), 'the editor lost the focus');
      assert.deepEqual(await currentRow(page).then((r) => [r.at, r.where, r.selected]), [at, where, 'true']);
      assert.match(await spoken(page, 'problems-announce'), new RegExp(`^Warning ${at} of 3, line ${where.replace(':', ', column ')}: `));
    }
    // From wherever the cursor is put: the next one after it.
    await page.keyboard.press('Control+Home');
    for (let i = 0; i < 6; i++) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('End');
    await page.keyboard.press('F8');
    assert.equal(await cursorAt(page), '8:8');
    // The token gone to is marked whole, and marked as the current one.
    assert.equal(await page.locator('#editor .cm-problem-current').textContent(), 'LOOP');
    const marked = await page.locator('#editor .cm-problem').allTextContents();
    for (const token of ['LOPP', 'INNER', 'LOOP']) assert.ok(marked.includes(token), `${token} is not marked whole: ${marked}`);
    // And along the scrollbar: lines 6 to 8 of 11, warnings.
    const ruler = await page.locator('#editor .cm-problem-ruler').evaluate((r) => [...r.children].map((m) =>
      [Math.round((parseFloat(m.style.top) / r.clientHeight) * 11) + 1, m.className]));
    assert.ok(ruler.length >= 3, `ruler: ${JSON.stringify(ruler)}`);
    assert.deepEqual([...new Set(ruler.map(([line]) => line))], [6, 7, 8]);
    assert.ok(ruler.every(([, className]) => className === 'cm-ruler-mark cm-ruler-warning'));
  });

  test('the list is one stop of the keyboard: the arrow keys move in it, Enter shows the problem in the program', { timeout: 60_000 }, async () => {
    await openExample(page, 'countdown');
    await page.locator('#problems-filter').focus();
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'problems');
    assert.equal(await page.locator('#problems [tabindex]').count(), 0, 'a row is a stop of its own');
    for (const [key, at] of [['ArrowDown', 2], ['End', 3], ['ArrowUp', 2], ['Home', 1], ['PageDown', 3]])  {
      await page.keyboard.press(key);
      assert.equal((await currentRow(page)).at, at, key);
    }
    // Severity in words; the current problem in full beneath the list.
    assert.match(await page.locator('#problem-detail').textContent(), /Warning\s+line 8, column 8\s+duplicate-label/);
    assert.equal(await page.locator('#problems [role="option"] .severity').first().textContent(), 'Warning');
    await page.keyboard.press('Tab');
    assert.ok(await page.evaluate(() => !document.getElementById('problems').contains(document.activeElement)),
      'Tab stays in the list');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'problems');
    await page.keyboard.press('Home');
    await page.keyboard.press('Enter');
    assert.ok(await programEditor(page).evaluate((e) => e === document.activeElement), 'Enter left the focus in the list');
    assert.equal(await cursorAt(page), '6:24');
  });

  test('filtering by kind; each kind explained in a line; a quick fix, one step of undo', { timeout: 60_000 }, async () => {
    await openExample(page, 'countdown');
    await page.locator('#problems-filter').selectOption('undefined-label');
    assert.deepEqual((await problemRows(page)).map((row) => row.split(' ')[0]), ['6:24']);
    await page.locator('#problems-filter').selectOption('');
    assert.equal((await problemRows(page)).length, 3);
    await page.locator('#problems').focus();
    await page.keyboard.press('Home');
    assert.match(await page.locator('#detail-note').textContent(), /no GLABEL in this file defines/);
    const fix = page.getByRole('button', { name: 'Change LOPP to LOOP', exact: true });
    await fix.click();
    await settled(page);
    assert.match(await programEditor(page).textContent(), /GOTOGL LOOP END/);
    assert.ok(!(await problemRows(page)).some((row) => row.includes('[undefined-label]')), 'the fix did not take');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'problems', 'the focus is not back on the list');
    // A kind with no plain fix offers none.
    await page.keyboard.press('End');
    assert.equal(await page.locator('#problem-fix').isVisible(), false);
    await programEditor(page).click();
    await page.keyboard.press('Control+Z');
    await settled(page);
    assert.match(await programEditor(page).textContent(), /GOTOGL LOPP END/, 'the fix is not one step of undo');
  });

  test('a program pasted with no-break spaces or display glyphs: its problems say so and fix it', { timeout: 60_000 }, async (t) => {
    for (const [kind, pasted, title, fixed] of [
      ['no-break-space', '\\<<\n\u00a0\u00a0GLABEL\u00a0STEP\n  1 GOTOGL STEP\n\\>>', 'Replace the no-break spaces with spaces', '  GLABEL STEP'],
      ['pasted-glyph', '\u00ab 1 2 + \\>>', 'Write the display glyph as program text', '\\<< 1 2 +'],
    ]) {
      if (!checkerFinds(kind)) {
        t.diagnostic(`the checker finds no ${kind} yet`);
        continue;
      }
      await pasteProgram(page, pasted);
      const rows = await problemRows(page);
      assert.ok(rows.some((row) => row.includes(`[${kind}]`)), `${kind}: ${rows}`);
      await page.locator('#problems-filter').selectOption(kind);
      await page.locator('#problems').focus();
      await page.keyboard.press('Home');
      assert.notEqual(await page.locator('#detail-note').textContent(), '');
      await page.getByRole('button', { name: title }).click();
      await settled(page);
      assert.ok((await programEditor(page).textContent()).includes(fixed), `${kind}: not fixed`);
      assert.ok(!(await problemRows(page)).some((row) => row.includes(`[${kind}]`)), `${kind}: still found`);
      await page.locator('#problems-filter').selectOption('');
    }
  });
});

describe('a status that tells the truth', () => {
  let page;
  before(async () => { page = await openPage(ORIGINS[1][1]()); }, { timeout: 60_000 });
  after(async () => { if (page) await page.context().close(); }, { timeout: 60_000 });

  // The status' style and sentence.
  const status = async () => [await page.locator('#status').getAttribute('class'), await page.locator('#status').textContent()];

  test('green only for a complete output with no problem found; with problems how many, of which severity; else why not', { timeout: 60_000 }, async () => {
    await openExample(page, 'countdown');
    assert.deepEqual(await status(), ['status warn', 'The output is complete, with 3 problems (3 warnings). ' +
      'It converts, but may not do what the program says: see Problems.']);
    await openExample(page, 'sum');
    assert.deepEqual(await status(), ['status ok', 'The output is complete: no problems found.']);
    await chooseFile(page, writeInput('premature4.txt', '\\<< 1 GLABEL'), 'MAIN');
    const [style, sentence] = await status();
    assert.equal(style, 'status bad');
    // The checker's premature end and the converter's message are errors.
    assert.match(sentence, /^The output is incomplete: .* Problems lists 3 problems \(2 errors, 1 warning\)\.$/);
    // With no name there is no output: neither green nor the run's before.
    await page.getByLabel('Main function name').fill('');
    assert.deepEqual(await status(), ['status none', 'Give the main function a name to see the output.']);
    await page.getByLabel('Main function name').fill('MAIN');
    await settled(page);
  });

  test('a program pasted over an example is no longer the example: it is named after the main function', { timeout: 60_000 }, async () => {
    await openExample(page, 'sum');
    assert.equal((await readResult(page)).fileName, 'sum.out');
    await pasteProgram(page, '\\<< GLABEL A 1 GOTOGL A \\>>');
    assert.equal(await page.locator('#program-meta').textContent(), 'MAIN.txt, edited');
    assert.equal((await readResult(page)).fileName, 'MAIN.out');
    await page.getByLabel('Main function name').fill('START');
    await settled(page);
    assert.equal((await readResult(page)).fileName, 'START.out');
    assert.equal(await page.locator('#program-meta').textContent(), 'START.txt, edited');
    await page.getByLabel('Main function name').fill('MY PROG');
    await settled(page);
    assert.equal((await readResult(page)).fileName, 'program.out');
    // Undoing every edit makes it the example again.
    await page.getByLabel('Main function name').fill('MAIN');
    await programEditor(page).click();
    await page.keyboard.press('Control+Z');
    await settled(page);
    assert.equal(await page.locator('#program-meta').textContent(), 'example sum.txt');
    assert.equal((await readResult(page)).fileName, 'sum.out');
  });
});

describe('work kept', () => {
  test('the program and the name survive a reload: from the link, and from the browser\'s storage when too large for it', { timeout: 180_000 }, async () => {
    for (const [where, url] of ORIGINS) {
      const page = await openPage(url());
      try {
        const typed = '\\<< GLABEL KEPT 1 GOTOGL KEPT \\>>';
        await pasteProgram(page, typed);
        await page.getByLabel('Main function name').fill('KEPT');
        await page.waitForFunction(() => location.hash.includes('name=KEPT&program='));
        await page.waitForTimeout(1500);  // the page saves once it is idle
        await page.reload();
        await page.waitForFunction(() => ['worker', 'page'].includes(document.documentElement.dataset.engine));
        await settled(page);
        assert.equal(await programEditor(page).textContent(), typed, `${where}: the program after a reload`);
        assert.equal(await page.getByLabel('Main function name').inputValue(), 'KEPT', `${where}: the name after a reload`);
        // Still the work it was: edited, named after the main function.
        assert.equal(await page.locator('#program-meta').textContent(), 'KEPT.txt, edited');
        // Too large for the link: the browser's storage keeps it.
        const big = generated(1_500_000);
        await chooseFile(page, big, 'BIG');
        await page.waitForFunction(() => location.hash === '#name=BIG');
        await page.waitForTimeout(1500);  // the page saves once it is idle
        await page.reload();
        await page.waitForFunction(() => document.getElementById('program-meta').textContent.startsWith('generated-1500000'));
        await settled(page);
        assert.equal(await page.getByLabel('Main function name').inputValue(), 'BIG');
        await expectSameOnScreen(page, big, 'BIG', `${where}: the large program after a reload`);
      } finally {
        await page.context().close();
      }
    }
  });

  test('Examples works from the keyboard; over edited work it asks first; undo brings back the program and its name', { timeout: 60_000 }, async () => {
    const page = await openPage(ORIGINS[0][1]());
    try {
      await openExample(page, 'countdown');
      const menuButton = page.getByRole('button', { name: 'Open an example…' });
      const focused = () => page.evaluate(() => document.activeElement.textContent.trim());
      // Moving through the menu opens nothing.
      await menuButton.focus();
      await page.keyboard.press('ArrowDown');
      assert.equal(await focused(), 'sum: adds N numbers');
      for (const want of ['menu: jumps chosen at run time', 'countdown: a program with mistakes', 'sum: adds N numbers']) {
        await page.keyboard.press('ArrowDown');
        assert.equal(await focused(), want);
      }
      await page.keyboard.press('Escape');
      assert.equal(await page.locator('#examples-menu').isVisible(), false);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'examples');
      assert.equal(await page.locator('#program-meta').textContent(), 'example countdown.txt');
      // Enter opens the one chosen; a program as opened is replaced without asking.
      await page.keyboard.press('Enter');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => document.getElementById('program-meta').textContent === 'example menu.txt');
      await settled(page);
      assert.equal(await page.getByLabel('Main function name').inputValue(), 'MENU');
      // Edited work: asked first, and kept when so answered.
      await programEditor(page).click();
      await page.keyboard.press('Control+End');
      await page.keyboard.type(' 1');
      await settled(page);
      const edited = await programEditor(page).textContent();
      await menuButton.focus();
      await page.keyboard.press('Enter');
      await page.keyboard.press('End');
      await page.keyboard.press('Enter');
      assert.ok(await page.locator('#replace-dialog').isVisible(), 'no question over edited work');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'replace-keep');
      await page.keyboard.press('Enter');
      assert.equal(await page.locator('#replace-dialog').isVisible(), false);
      assert.equal(await programEditor(page).textContent(), edited);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'examples');
      // Replaced when so answered; undo gives back the program and the name.
      await page.keyboard.press('Enter');
      await page.keyboard.press('End');
      await page.keyboard.press('Enter');
      await page.getByRole('button', { name: 'Open countdown.txt' }).click();
      await page.waitForFunction(() => document.getElementById('program-meta').textContent === 'example countdown.txt');
      await settled(page);
      assert.equal(await page.getByLabel('Main function name').inputValue(), 'MAIN');
      await programEditor(page).click();
      await page.keyboard.press('Control+Z');
      await settled(page);
      assert.equal(await programEditor(page).textContent(), edited);
      assert.equal(await page.getByLabel('Main function name').inputValue(), 'MENU');
      assert.equal(await page.locator('#program-meta').textContent(), 'MENU.txt, edited');
      assert.deepEqual(page.errors, []);
    } finally {
      await page.context().close();
    }
  });
});

// Opens the page at `url` as another tab of `context` (one browser: the
// same storage, a session storage of its own) and waits for its output.
async function openTab(context, url) {
  const page = await context.newPage();
  page.setDefaultTimeout(120_000);
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(url);
  await page.waitForFunction(() => ['worker', 'page'].includes(document.documentElement.dataset.engine));
  await settled(page);
  return page;
}

// Reloads `page` and waits for its output.
async function reloadPage(page) {
  await page.reload();
  await page.waitForFunction(() => ['worker', 'page'].includes(document.documentElement.dataset.engine));
  await settled(page);
}

// The page's clock, read before a change whose save workSaved waits for.
function pageClock(page) {
  return page.evaluate(() => Date.now());
}

// Waits until the browser's storage holds the work of `page`'s tab as
// changed at or after `since` on the page's clock (the page saves once
// typing pauses and it is idle; a record holds the time of the change).
async function workSaved(page, since) {
  const savedTime = () => page.evaluate(() => new Promise((resolve) => {
    const request = indexedDB.open('veldor');
    request.onsuccess = () => {
      const entry = request.result.transaction('times').objectStore('times').get(sessionStorage.getItem('veldor-tab'));
      entry.onsuccess = () => resolve(entry.result ? entry.result.time : 0);
      entry.onerror = () => resolve(0);
    };
    request.onerror = () => resolve(0);
  }));
  for (const bound = Date.now() + 10_000; await savedTime() < since;) {
    assert.ok(Date.now() < bound, 'the work was not saved within 10 s');
    await page.waitForTimeout(100);
  }
}

// The tabs whose work the browser's storage holds.
function keptTabs(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('veldor');
    request.onsuccess = () => {
      const all = request.result.transaction('times').objectStore('times').getAllKeys();
      all.onsuccess = () => resolve(all.result.sort());
      all.onerror = () => reject(all.error);
    };
    request.onerror = () => reject(request.error);
  }));
}

describe('work never lost', () => {
  test('every tab keeps its own newest work, however many tabs; a new tab opens the newest', { timeout: 180_000 }, async () => {
    const first = await openPage(ORIGINS[0][1]());
    const context = first.context();
    try {
      const programs = Array.from({ length: 7 }, (_, i) => `\\<< GLABEL T${i} ${i} GOTOGL T${i} \\>>`);
      const tabs = [first];
      for (let i = 1; i < programs.length; i++) tabs.push(await openTab(context, ORIGINS[0][1]()));
      // Each in turn, so that the last is the newest.
      for (let i = 0; i < programs.length; i++) {
        const since = await pageClock(tabs[i]);
        await pasteProgram(tabs[i], programs[i]);
        await workSaved(tabs[i], since);
      }
      assert.equal((await keptTabs(first)).length, programs.length, 'a tab\'s work was dropped');
      // The last and the first typed, each its own, still edited; the
      // first reloaded last, so that it saves its work brought back last.
      for (const i of [programs.length - 1, 0]) {
        await reloadPage(tabs[i]);
        // The work comes back from the browser's storage once the page
        // has read it (it may save it again before or after this test
        // looks: no new save is waited for).
        await tabs[i].waitForFunction((text) => document.querySelector('#editor .cm-content')?.textContent === text,
          programs[i], { timeout: 10_000 }).catch(() => {});
        assert.equal(await programEditor(tabs[i]).textContent(), programs[i], `tab ${i} after a reload, waited 10 s`);
        assert.equal(await tabs[i].locator('#program-meta').textContent(), 'MAIN.txt, edited');
        assert.equal(await tabs[i].locator('#work-note').textContent(), '');
      }
      // A new tab opens the work typed last, not the work a reload saved
      // again: that save comes 500 ms after the reload, once the page is
      // idle or 2 s later at most, so 3 s see it done.
      await first.waitForTimeout(3_000);
      const fresh = await openTab(context, ORIGINS[0][1]());
      assert.equal(await programEditor(fresh).textContent(), programs.at(-1));
      for (const tab of tabs) assert.deepEqual(tab.errors, []);
    } finally {
      await context.close();
    }
  });

  test('past the bound the work of the tabs untouched longest is dropped, never this tab\'s, and the page says so', { timeout: 60_000 }, async () => {
    const page = await openPage(ORIGINS[0][1]());
    try {
      // Two closed tabs' records, as large as the sizes they give.
      await page.evaluate(() => new Promise((resolve, reject) => {
        const request = indexedDB.open('veldor');
        request.onsuccess = () => {
          const writing = request.result.transaction(['work', 'times'], 'readwrite');
          for (const [tab, time, size] of [['closed-older', 1, 150_000_000], ['closed-newer', 2, 60_000_000]]) {
            writing.objectStore('work').put({ tab, time, bytes: new Uint8Array(0), name: 'OLD', fileName: 'old.txt',
              meta: 'old', edited: true });
            writing.objectStore('times').put({ tab, time, size });
          }
          writing.oncomplete = resolve;
          writing.onerror = () => reject(writing.error);
        };
        request.onerror = () => reject(request.error);
      }));
      await pasteProgram(page, '\\<< GLABEL KEEP 1 GOTOGL KEEP \\>>');
      await page.waitForFunction(() => document.getElementById('work-note').textContent !== '', null, { timeout: 10_000 });
      assert.equal(await page.locator('#work-note').textContent(), 'To keep this tab\'s work, the browser no longer ' +
        'keeps the work of 1 other tab (150.0 MB), untouched longest.');
      const kept = await keptTabs(page);
      assert.ok(kept.includes('closed-newer') && !kept.includes('closed-older'), `kept: ${kept}`);
      assert.equal(kept.length, 2, `kept: ${kept}`);
    } finally {
      await page.context().close();
    }
  });

  test('a reload right after typing loses nothing; edited work brought back stays edited, and an example asks first', { timeout: 60_000 }, async () => {
    const page = await openPage(ORIGINS[0][1]());
    try {
      await pasteProgram(page, '\\<< GLABEL R 1 GOTOGL R \\>>');
      for (const [wait, typed] of [[0, ' 7'], [380, ' 8']]) {
        const before = await programEditor(page).textContent();
        await programEditor(page).click();
        await page.keyboard.press('Control+End');
        await page.keyboard.type(typed);
        if (wait) await page.waitForTimeout(wait);
        await reloadPage(page);
        assert.equal(await programEditor(page).textContent(), before + typed, `a reload ${wait} ms after typing`);
        assert.equal(await page.locator('#program-meta').textContent(), 'MAIN.txt, edited');
      }
      await page.getByRole('button', { name: 'Open an example…' }).click();
      await page.locator('#examples-menu [data-example="sum"]').click();
      assert.ok(await page.locator('#replace-dialog').isVisible(), 'no question over the edited work brought back');
      await page.locator('#replace-keep').click();
      assert.equal(await programEditor(page).textContent(), '\\<< GLABEL R 1 GOTOGL R \\>> 7 8');
      assert.deepEqual(page.errors, []);
    } finally {
      await page.context().close();
    }
  });

  test('a link opened in this tab or a file chosen replaces edited work only if so answered', { timeout: 60_000 }, async () => {
    const page = await openPage(ORIGINS[0][1]());
    try {
      const linked = '\\<< GLABEL LINKED 1 GOTOGL LINKED \\>>';
      await pasteProgram(page, linked);
      await page.waitForFunction(() => location.hash.includes('program='));
      const link = await page.evaluate(() => location.hash);
      const mine = '\\<< GLABEL MINE 2 GOTOGL MINE \\>>';
      await pasteProgram(page, mine);
      await page.waitForFunction((old) => location.hash.includes('program=') && location.hash !== old, link);
      const myLink = await page.evaluate(() => location.hash);
      const dialog = page.locator('#replace-dialog');
      // The link: kept, the address the work's again; then opened.
      await page.evaluate((hash) => { location.hash = hash; }, link);
      await dialog.waitFor({ state: 'visible', timeout: 10_000 });
      assert.equal(await page.locator('#replace-open').textContent(), 'Open the link\'s program');
      await page.locator('#replace-keep').click();
      await page.waitForFunction((hash) => location.hash === hash, myLink, { timeout: 10_000 });
      assert.equal(await programEditor(page).textContent(), mine);
      await page.evaluate((hash) => { location.hash = hash; }, link);
      await dialog.waitFor({ state: 'visible', timeout: 10_000 });
      await page.locator('#replace-open').click();
      await page.waitForFunction((text) => document.querySelector('#editor .cm-content').textContent === text, linked);
      await settled(page);
      // A file chosen over edited work.
      await programEditor(page).click();
      await page.keyboard.press('Control+End');
      await page.keyboard.type(' 3');
      await settled(page);
      const file = writeInput('chosen.txt', '\\<< 4 \\>>');
      await page.getByLabel('Program file').setInputFiles(file);
      await dialog.waitFor({ state: 'visible', timeout: 10_000 });
      assert.equal(await page.locator('#replace-open').textContent(), 'Open chosen.txt');
      await page.locator('#replace-keep').click();
      assert.equal(await programEditor(page).textContent(), linked + ' 3');
      await page.getByLabel('Program file').setInputFiles(file);
      await dialog.waitFor({ state: 'visible', timeout: 10_000 });
      await page.locator('#replace-open').click();
      await page.waitForFunction(() => document.getElementById('program-meta').textContent.startsWith('chosen.txt'));
      assert.deepEqual(page.errors, []);
    } finally {
      await page.context().close();
    }
  });

  test('a link opened in a tab whose own work differs shows the link\'s program', { timeout: 60_000 }, async () => {
    const page = await openPage(ORIGINS[0][1]());
    try {
      const linked = '\\<< GLABEL SENT 5 GOTOGL SENT \\>>';
      await pasteProgram(page, linked);
      await page.waitForFunction(() => location.hash.includes('program='));
      const url = await page.evaluate(() => location.href);
      const since = await pageClock(page);
      await openExample(page, 'menu');  // this tab's work: the example, as opened
      await workSaved(page, since);
      await page.goto('about:blank');
      await page.goto(url);
      await page.waitForFunction(() => ['worker', 'page'].includes(document.documentElement.dataset.engine));
      await settled(page);
      assert.equal(await programEditor(page).textContent(), linked);
    } finally {
      await page.context().close();
    }
  });

  test('Save program gives the program\'s exact bytes, by its button and by Ctrl+S', { timeout: 60_000 }, async () => {
    const page = await openPage(ORIGINS[0][1]());
    try {
      const saved = async (act) => {
        const [download] = await Promise.all([page.waitForEvent('download'), act()]);
        const bytes = fs.readFileSync(await download.path());
        return { name: download.suggestedFilename(), bytes };
      };
      await openExample(page, 'menu');
      let got = await saved(() => page.getByRole('button', { name: 'Save program' }).click());
      assert.equal(got.name, 'menu.txt');
      assert.ok(got.bytes.equals(fs.readFileSync(path.join(SOURCE, 'examples', 'menu.txt'))), 'the example\'s bytes');
      await programEditor(page).click();
      await page.keyboard.press('Control+End');
      await page.keyboard.press('Enter');
      await page.keyboard.type('9');
      await settled(page);
      got = await saved(() => page.keyboard.press('Control+S'));
      assert.equal(got.name, 'MENU.txt');
      assert.ok(got.bytes.equals(Buffer.concat([fs.readFileSync(path.join(SOURCE, 'examples', 'menu.txt')),
        Buffer.from('\r\n9')])), 'the edited program with its CR LF line ends');
      const raw = writeInput('raw-saved.bin', rawBytes());
      await chooseFile(page, raw, 'MAIN');
      got = await saved(() => page.getByRole('button', { name: 'Save program' }).click());
      assert.equal(got.name, 'raw-saved.bin');
      assert.ok(got.bytes.equals(rawBytes()), 'a file\'s exact bytes');
    } finally {
      await page.context().close();
    }
  });
});

// Pastes `text` over the whole program, as from the clipboard, without
// waiting for what follows.
async function pasteOnly(page, text) {
  await programEditor(page).click();
  await page.keyboard.press('Control+A');
  await programEditor(page).evaluate((content, pasted) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    content.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

// The text of the program editor's line with the cursor.
const cursorLine = (page) => page.locator('#editor .cm-activeLine').textContent();

describe('what is shown belongs to the text shown', () => {
  test('pasted over, a program too large to follow: structure and problems marked out of date, going nowhere until Convert', { timeout: 120_000 }, async () => {
    const page = await openPage(ORIGINS[0][1]());
    try {
      await openExample(page, 'countdown');
      await page.locator('#structure .segment').nth(1).waitFor();
      assert.ok(await page.locator('#problems-count').textContent() !== '0 problems');
      const pasted = fs.readFileSync(generated(1_200_000), 'latin1');
      await pasteOnly(page, pasted);
      await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Out of date'));
      assert.ok(await page.locator('#structure-stale').isVisible(), 'the structure is not marked out of date');
      const line = await cursorLine(page);
      await page.locator('#structure .segment').nth(1).click();
      assert.equal(await cursorLine(page), line, 'an old segment moved the cursor');
      await programEditor(page).focus();
      await page.keyboard.press('F8');
      assert.equal(await cursorLine(page), line, 'F8 went to an old problem');
      assert.match(await spoken(page, 'problems-announce'), /^These problems are of the program before your last edits/);
      await page.getByRole('button', { name: 'Convert' }).click();
      await settled(page);
      await page.waitForFunction(() => document.getElementById('structure').getAttribute('aria-busy') === 'false' &&
        document.getElementById('structure').dataset.shown === document.getElementById('result').dataset.shown);
      assert.equal(await page.locator('#structure-stale').isVisible(), false);
      // The list may be drawn anew as the new program's segments come (a
      // row clicked while it is replaced takes no click): chosen again
      // until the cursor stands on the segment's label, for 20 s at most.
      const deadline = Date.now() + 20_000;
      for (;;) {
        await page.locator('#structure .segment').nth(1).click();
        const onLabel = await page.waitForFunction(
          () => /GLABEL/.test(document.querySelector('#editor .cm-activeLine')?.textContent ?? ''),
          null, { timeout: 2_000 }).then(() => true, () => false);
        if (onLabel) break;
        assert.ok(Date.now() < deadline, 'waited 20 s for a segment chosen to put the cursor on its GLABEL line, in vain');
      }
      // The last segment, at the far end of a text the server was given a
      // piece at a time, goes to its own label's line.
      const lastLabel = pasted.lastIndexOf('GLABEL ');
      const lastLine = pasted.slice(0, lastLabel).split('\n').length;
      await page.locator('#structure').focus();
      await page.keyboard.press('End');
      await page.keyboard.press('Enter');
      await page.waitForFunction((n) => document.querySelector('#editor .cm-activeLineGutter')?.textContent === String(n),
        lastLine, { timeout: 10_000 }).catch(() => assert.fail(`waited 10 s for the last segment to put the cursor on line ${lastLine}`));
      assert.deepEqual(page.errors, []);
    } finally {
      await page.context().close();
    }
  });
});

describe('no green over problems', () => {
  test('with no main function name nothing was checked; a name the calculator cannot store is a problem', { timeout: 60_000 }, async () => {
    const page = await openPage(ORIGINS[0][1]());
    try {
      await openExample(page, 'sum');
      await page.getByLabel('Main function name').fill('');
      await settled(page);
      assert.equal(await page.locator('#problems-empty').textContent(), 'Nothing was checked: give the main function a name.');
      assert.equal(await page.locator('#problems-count').textContent(), 'Not checked');
      assert.notEqual(await page.locator('#problems-empty').evaluate((e) => getComputedStyle(e).color),
        await page.locator('#status').evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--ok')));
      const names = [['A B', 'whitespace'], [' ', 'whitespace'], ['"Q', 'a "'], ["X'Y", "a '"]];
      for (const [name, why] of names) {
        await page.getByLabel('Main function name').fill(name);
        await settled(page);
        const rows = await problemRows(page);
        assert.equal(rows.length, 1, `${name}: ${rows}`);
        assert.ok(rows[0].startsWith('\u2014 The main function\'s name cannot be stored as one name: a name cannot hold ' + why),
          `${name}: ${rows[0]}`);
        assert.match(rows[0], /\[main-name\] VELDOR$/);
        assert.notEqual(await page.locator('#status').getAttribute('class'), 'status ok', `${name}: green`);
        assert.match(await page.locator('#status').textContent(), /^The output is complete, with 1 problem \(1 error\)/);
      }
      await page.getByLabel('Main function name').fill('MAIN');
      await settled(page);
      assert.equal(await page.locator('#status').getAttribute('class'), 'status ok');
      assert.deepEqual(page.errors, []);
    } finally {
      await page.context().close();
    }
  });
});

describe('the page stays where it is put', () => {
  test('typing in the program never scrolls the window, the Structure list drawn anew below it', { timeout: 60_000 }, async () => {
    const page = await openPage(ORIGINS[0][1](), { width: 1280, height: 900 });
    try {
      await openExample(page, 'menu');
      await structureSettled(page);
      await page.locator('#structure [role=option]').nth(3).click();  // the list's cursor on its last row
      await page.evaluate(() => window.scrollTo(0, 0));
      await programEditor(page).click();
      await page.keyboard.press('Control+Home');
      // Where the window stands once the editor has been clicked (the
      // click itself brings the editor into sight): typing moves it not.
      const before = await page.evaluate(() => window.scrollY);
      for (const key of ['1', ' ', '2']) {
        await page.keyboard.type(key);
        await settled(page);
        await structureSettled(page);
        assert.equal(await page.evaluate(() => window.scrollY), before, `the window scrolled at the key ${JSON.stringify(key)}`);
      }
    } finally {
      await page.context().close();
    }
  });
});

describe('what playground users expect', () => {
  test('on a phone, buttons do what F12, Shift+F12 and F2 do', { timeout: 60_000 }, async () => {
    const desktop = await openPage(ORIGINS[0][1]());
    try {
      assert.equal(await desktop.getByRole('button', { name: 'Go to label' }).isVisible(), false);
    } finally {
      await desktop.context().close();
    }
    const page = await openPage(ORIGINS[0][1](), { width: 390, height: 844 });
    try {
      await openExample(page, 'menu');
      await page.locator('#editor .cm-line').nth(3).getByText('ADD', { exact: true }).click();
      await page.getByRole('button', { name: 'Go to label' }).click();
      await page.waitForFunction(() => document.querySelector('#editor .cm-activeLineGutter').textContent === '7',
        null, { timeout: 10_000 });
      await page.getByRole('button', { name: 'Rename label' }).click();
      await page.getByLabel('New name for ADD').waitFor({ timeout: 10_000 });
      await page.keyboard.press('Escape');
      assert.deepEqual(page.errors, []);
    } finally {
      await page.context().close();
    }
  });

  test('the bar between the panes shares the width out, dragged or with the arrow keys', { timeout: 60_000 }, async () => {
    const page = await openPage(ORIGINS[0][1](), { width: 1280, height: 900 });
    try {
      const bar = page.getByRole('separator', { name: 'Width of the Program pane' });
      const share = () => page.evaluate(() => {
        const program = document.querySelector('.program-pane').getBoundingClientRect().width;
        const output = document.getElementById('result').getBoundingClientRect().width;
        return Math.round((program / (program + output)) * 100);
      });
      assert.equal(await share(), 50);
      await bar.focus();
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press('ArrowRight');
      assert.equal(await bar.getAttribute('aria-valuenow'), '60');
      assert.ok(Math.abs(await share() - 60) <= 1, `${await share()}%`);
      await page.keyboard.press('End');
      assert.equal(await bar.getAttribute('aria-valuenow'), '80');
      const box = await bar.boundingBox();
      const panes = await page.locator('.panes').boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await page.mouse.down();
      await page.mouse.move(panes.x + panes.width * 0.3, box.y + box.height / 2, { steps: 5 });
      await page.mouse.up();
      assert.ok(Math.abs(Number(await bar.getAttribute('aria-valuenow')) - 30) <= 1);
      assert.ok(Math.abs(await share() - 30) <= 2, `${await share()}%`);
    } finally {
      await page.context().close();
    }
  });

  test('a hover tells a mistake once, though the checker and the converter both find it', { timeout: 60_000 }, async () => {
    const page = await openPage(ORIGINS[0][1]());
    try {
      await pasteProgram(page, '\\<< \\<< GLABEL A \\>> GOTOGL A \\>>');
      await page.locator('#editor .cm-problem').first().hover();
      const tip = page.locator('#editor .cm-problem-tooltip');
      await tip.waitFor({ timeout: 10_000 });
      assert.equal(await tip.locator('p').count(), 1, await tip.textContent());
      assert.match(await tip.textContent(), /^Warning: label A is not at the program's top level.* — VELDOR: Warning!  Label definiton "A" not in top level! \[not-top-level\]$/);
    } finally {
      await page.context().close();
    }
  });

  test('a quick fix for every problem of a kind at once, one step of undo', { timeout: 60_000 }, async () => {
    const page = await openPage(ORIGINS[0][1]());
    try {
      await pasteProgram(page, '\\<< GLABEL LOOP 1 GOTOGL LOPP 2 GOTOGL LOPP 3 GOTOGL TABEL GLABEL TABLE \\>>');
      await page.locator('#problems').focus();
      await page.keyboard.press('Home');
      const all = page.getByRole('button', { name: 'Fix all 3 of kind undefined-label' });
      await all.click({ timeout: 10_000 });
      await settled(page);
      assert.equal(await programEditor(page).textContent(),
        '\\<< GLABEL LOOP 1 GOTOGL LOOP 2 GOTOGL LOOP 3 GOTOGL TABLE GLABEL TABLE \\>>');
      assert.equal(await spoken(page, 'problems-announce'), 'Fixed 3 of kind undefined-label');
      await programEditor(page).click();
      await page.keyboard.press('Control+Z');
      await settled(page);
      assert.equal(await programEditor(page).textContent(),
        '\\<< GLABEL LOOP 1 GOTOGL LOPP 2 GOTOGL LOPP 3 GOTOGL TABEL GLABEL TABLE \\>>');
      assert.deepEqual(page.errors, []);
    } finally {
      await page.context().close();
    }
  });

  test('Ctrl+G goes to a line, Ctrl+/ comments one out and back in, F1 and ? list the keys', { timeout: 60_000 }, async () => {
    const page = await openPage(ORIGINS[0][1]());
    try {
      await openExample(page, 'menu');
      await programEditor(page).click();
      await page.keyboard.press('Control+Home');
      await page.keyboard.press('Control+g');
      await page.locator('#editor .cm-panel input[name=line]').waitFor({ timeout: 10_000 });
      await page.keyboard.type('7');
      await page.keyboard.press('Enter');
      assert.equal(await cursorLine(page), 'GLABEL ADD');
      await page.keyboard.press('Control+/');
      await settled(page);
      assert.match(await cursorLine(page), /^@ ?GLABEL ADD$/);
      await page.keyboard.press('Control+/');
      await settled(page);
      assert.equal(await cursorLine(page), 'GLABEL ADD');
      const keys = page.locator('#keys-dialog');
      await page.keyboard.press('F1');
      assert.ok(await keys.isVisible(), 'F1 lists no keys');
      assert.match(await keys.textContent(), /Ctrl\+S.*Ctrl\+G.*F8.*F12.*F2/s);
      await page.keyboard.press('Escape');
      assert.equal(await keys.isVisible(), false);
      assert.ok(await programEditor(page).evaluate((e) => e === document.activeElement), 'the focus did not come back');
      // In the program ? is typed; elsewhere it lists the keys.
      await page.getByRole('button', { name: 'Open an example…', exact: true }).focus();
      await page.keyboard.press('?');
      assert.ok(await keys.isVisible(), '? lists no keys');
      await page.getByRole('button', { name: 'Close' }).click();
      assert.equal(await keys.isVisible(), false);
      assert.deepEqual(page.errors, []);
    } finally {
      await page.context().close();
    }
  });
});

describe('line ends always the text\'s', () => {
  // The numbers of the program editor's lines drawn, and whether any
  // shows a control character as a box.
  const drawnLines = (page) => page.evaluate(() => ({
    last: Math.max(...[...document.querySelectorAll('#editor .cm-lineNumbers .cm-gutterElement')]
      .filter((e) => e.offsetHeight > 0).map((e) => Number(e.textContent) || 0)),
    boxes: document.querySelectorAll('#editor .cm-specialChar').length,
  }));
  // The program's bytes, as Save program gives them.
  const savedBytes = async (page) => {
    const [download] = await Promise.all([page.waitForEvent('download'),
      page.getByRole('button', { name: 'Save program' }).click()]);
    return fs.readFileSync(await download.path());
  };
  const lines = Array.from({ length: 40 }, (_, i) => (i === 0 ? '\\<<' : i === 39 ? '\\>>' : `${i} @ line ${i}`));

  test('a program pasted over another is split at its own line ends, LF over CR LF and CR LF over LF', { timeout: 60_000 }, async () => {
    const page = await openPage(ORIGINS[0][1]());
    try {
      for (const [example, ends] of [['menu', '\n'], ['sum', '\r\n']]) {
        await openExample(page, example);
        const pasted = lines.join(ends);
        await pasteProgram(page, pasted);
        assert.deepEqual(await drawnLines(page), { last: 40, boxes: 0 }, `${JSON.stringify(ends)} pasted over ${example}`);
        assert.ok((await savedBytes(page)).equals(Buffer.from(pasted)), `${JSON.stringify(ends)}: the bytes pasted`);
        await expectSameOnScreen(page, writeInput(`pasted-${example}.txt`, pasted),
          await page.getByLabel('Main function name').inputValue());
      }
      // Put into a part of it, pasted lines take the program's line ends.
      await programEditor(page).click();
      await page.keyboard.press('Control+End');
      await programEditor(page).evaluate((content) => {
        const data = new DataTransfer();
        data.setData('text/plain', '\nA\nB');
        content.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      });
      await settled(page);
      assert.deepEqual(await drawnLines(page), { last: 42, boxes: 0 });
      assert.ok((await savedBytes(page)).equals(Buffer.from(lines.join('\r\n') + '\r\nA\r\nB')));
      // Undo gives back the program as it was, its line ends with it.
      await programEditor(page).click();
      await page.keyboard.press('Control+Z');
      await page.keyboard.press('Control+Z');
      await settled(page);
      assert.equal(await page.locator('#program-meta').textContent(), 'example sum.txt');
      assert.ok((await savedBytes(page)).equals(fs.readFileSync(path.join(SOURCE, 'examples', 'sum.txt'))));
      assert.deepEqual(page.errors, []);
    } finally {
      await page.context().close();
    }
  });
});

describe('no freeze', () => {
  let page;
  before(async () => { page = await openPage(ORIGINS[0][1]()); }, { timeout: 60_000 });
  after(async () => { if (page) await page.context().close(); }, { timeout: 60_000 });

  // How many problems the two commands give on `input`: the checker's
  // findings and the converter's warnings, each a row, but one row for a
  // label off the top level, which both find.
  const problemCount = (input) => {
    const found = runChecker(input, 'MAIN');
    const warnings = (runCommand(input, 'MAIN').stdout.toString('latin1').match(/Warning!/g) || []).length;
    return found.length + warnings - found.filter((row) => row.endsWith(' [not-top-level]')).length;
  };

  test('after a keystroke in a program over 1 MB its output and problems stay, marked out of date, until Convert', { timeout: 120_000 }, async () => {
    const input = generated(1_500_000, true);
    await chooseFile(page, input, 'MAIN');
    const rows = problemCount(input);
    assert.equal(await page.locator('#problems-count').textContent(), `${rows.toLocaleString('en')} problems: ${rows.toLocaleString('en')} warnings`);
    // The cursor's line marks its output lines, and Output scrolls to them.
    await programEditor(page).click();
    await page.keyboard.press('Control+End');
    await page.waitForTimeout(200);
    const before = await outputLines(page);
    await page.keyboard.type('X');
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Out of date'));
    assert.equal(await page.locator('#status').getAttribute('class'), 'status stale');
    // Its size as the program's line says it, CR LF line ends counted whole.
    const size = `${((fs.statSync(input).size + 1) / 1e6).toFixed(1)} MB`;
    assert.match(await page.locator('#status').textContent(), new RegExp(`At ${size.replace('.', '\\.')} it is too large`));
    assert.ok(await page.locator('#result').evaluate((e) => e.classList.contains('stale')), 'the output is not marked');
    assert.equal(await page.locator('#download').isVisible(), false);
    assert.deepEqual(await outputLines(page), before, 'the last output went');
    assert.match(await page.locator('#problems-count').textContent(), /, out of date$/);
    assert.ok(await page.locator('#problems-stale').isVisible());
    await page.getByRole('button', { name: 'Convert' }).click();
    await settled(page);
    assert.match(await page.locator('#status').textContent(), /^The output is complete, with /);
    assert.equal(await page.locator('#problems-stale').isVisible(), false);
    await expectSameOnScreen(page, writeInput('edited-big.txt', fs.readFileSync(input).toString('latin1') + 'X'), 'MAIN');
  });

  test('a 10 MB program with its problems: every problem counted, the list and the marks drawn for what is in sight', { timeout: 300_000 }, async (t) => {
    const input = generated(BIG_SIZE, true);
    await page.evaluate(() => {
      window.longestPause = 0;
      let last = performance.now();
      const frame = (now) => {
        window.longestPause = Math.max(window.longestPause, now - last);
        last = now;
        if (window.watching) requestAnimationFrame(frame);
      };
      window.watching = true;
      requestAnimationFrame(frame);
    });
    await chooseFile(page, input, 'MAIN');
    const pause = await page.evaluate(() => { window.watching = false; return window.longestPause; });
    t.diagnostic(`10 MB with its problems: longest gap between frames ${pause.toFixed(0)} ms`);
    const rows = problemCount(input);
    assert.ok(rows > 70_000, `only ${rows} problems`);
    assert.equal(await page.locator('#problems-count').textContent(), `${rows.toLocaleString('en')} problems: ${rows.toLocaleString('en')} warnings`);
    assert.equal(await page.locator('#problems [role="option"]').first().getAttribute('aria-setsize'), String(rows));
    assert.ok(await page.locator('#problems [role="option"]').count() < 60, 'rows out of sight are drawn');
    assert.ok(await page.locator('#editor .cm-problem').count() < 300, 'marks out of sight are drawn');
    // Along the scrollbar, where in the whole program they lie: a mark a
    // pixel row at most.
    const ruler = await page.locator('#editor .cm-problem-ruler').evaluate((r) =>
      ({ height: r.clientHeight, marks: r.querySelectorAll('.cm-ruler-mark').length }));
    assert.ok(ruler.marks > ruler.height / 2 && ruler.marks <= ruler.height, `ruler: ${JSON.stringify(ruler)}`);
    // The last problem, from the start: Shift+F8 goes round to it.
    const last = runChecker(input, 'MAIN').at(-1).split(' ')[0];
    await programEditor(page).click();
    await page.keyboard.press('Control+Home');
    await page.keyboard.press('Shift+F8');
    assert.equal(await cursorAt(page), last);
    assert.ok(pause < 500, `the page froze for ${pause.toFixed(0)} ms`);
  });
});

describe('the page for everyone', () => {
  for (const scheme of ['light', 'dark']) {
    test(`axe finds nothing in ${scheme} mode, before and after a conversion, with problems, the search panel and a hover shown; marks and rings 3:1`, { timeout: 120_000 }, async () => {
      const page = await openPage(ORIGINS[0][1](), { scheme });
      try {
        assert.deepEqual(await axeViolations(page), [], 'on opening');
        await openExample(page, 'countdown');
        assert.ok((await problemRows(page)).length > 0);
        await page.locator('.messages-box summary').click();
        assert.deepEqual(await axeViolations(page), [], 'with problems shown');
        // The marks: the underline and the gutter's signs 3:1 and more.
        const marks = await page.evaluate(() => {
          const style = (selector) => getComputedStyle(document.querySelector(selector));
          return {
            underline: style('#editor .cm-problem-warning').textDecorationColor,
            ground: style('#editor .cm-content').backgroundColor === 'rgba(0, 0, 0, 0)'
              ? style('#editor .cm-editor').backgroundColor : style('#editor .cm-content').backgroundColor,
            sign: style('#editor .cm-problem-sign-warning').color,
            gutter: style('#editor .cm-gutters').backgroundColor,
          };
        });
        assert.ok(contrast(marks.underline, marks.ground) >= 3, `underline ${marks.underline} on ${marks.ground}`);
        assert.ok(contrast(marks.sign, marks.gutter) >= 3, `gutter sign ${marks.sign} on ${marks.gutter}`);
        // The search panel: its text 4.5:1, its controls' edges 3:1, each
        // control's focus ring whole; axe with it open.
        await programEditor(page).click();
        await page.keyboard.press('Control+F');
        await page.locator('#editor .cm-search').waitFor();
        const panel = await page.evaluate(() => {
          const search = document.querySelector('#editor .cm-panels');
          const ground = getComputedStyle(search).backgroundColor;
          const texts = [...search.querySelectorAll('label, button, input[type="text"], input:not([type])')]
            .map((e) => ({ what: e.outerHTML.slice(0, 60), ink: getComputedStyle(e).color,
              ground: getComputedStyle(e).backgroundColor.match(/rgba\(.*, 0\)|transparent/) ? ground : getComputedStyle(e).backgroundColor }));
          const edges = [...search.querySelectorAll('button, input')]
            .filter((e) => e.type !== 'checkbox').map((e) => ({ what: e.outerHTML.slice(0, 60), edge: getComputedStyle(e).borderTopColor }));
          return { ground, texts, edges };
        });
        assert.ok(panel.texts.length >= 8, 'the search panel is not there');
        for (const { what, ink, ground } of panel.texts)
          assert.ok(contrast(ink, ground) >= 4.5, `search panel text ${ink} on ${ground}: ${what}`);
        for (const { what, edge } of panel.edges)
          assert.ok(contrast(edge, panel.ground) >= 3, `search panel edge ${edge} on ${panel.ground}: ${what}`);
        assert.deepEqual(await axeViolations(page), [], 'with the search panel open');
        for (let i = 0; i < 10; i++) {
          await expectRing(page, `search panel stop ${i}`);
          await page.keyboard.press('Tab');
        }
        await page.locator('#editor .cm-search [name="close"]').click();
        // A problem's text on hover.
        await page.locator('#editor .cm-problem').first().hover();
        await page.locator('#editor .cm-problem-tooltip').waitFor();
        assert.match(await page.locator('#editor .cm-problem-tooltip').textContent(), /^Warning: /);
        assert.deepEqual(await axeViolations(page), [], 'with a problem\'s hover shown');
        await page.mouse.move(0, 0);
        await chooseFile(page, writeInput('premature3.txt', '\\<< GLABEL'), 'MAIN');
        assert.deepEqual(await axeViolations(page), [], 'after a premature end');
        const ground = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
        const ink = await page.evaluate(() => getComputedStyle(document.body).color);
        const dark = contrast(ground, 'rgb(0, 0, 0)') < contrast(ground, 'rgb(255, 255, 255)');
        assert.equal(dark, scheme === 'dark', `the page is not ${scheme}: ${ground}`);
        assert.ok(contrast(ground, ink) >= 7, 'text on the page is faint');
        // Every stop of the keyboard shows a ring of at least 3:1; Esc
        // lets Tab leave the program editor, where Tab indents.
        await page.locator('body').click({ position: { x: 1, y: 1 } });
        for (let i = 0; i < 30; i++) {
          if (await programEditor(page).evaluate((e) => e === document.activeElement)) await page.keyboard.press('Escape');
          await page.keyboard.press('Tab');
          await page.waitForTimeout(50);  // the editor marks its focus a moment later
          if (await page.evaluate(() => document.activeElement === document.body)) break;  // the last stop
          await expectRing(page, `stop ${i}`);
        }
      } finally {
        await page.context().close();
      }
    });
  }

  test('the chosen problem\'s place and source 4.5:1 in either mode; the hints tied to what they describe; the Examples button named in words', { timeout: 60_000 }, async () => {
    for (const scheme of ['dark', 'light']) {
      const page = await openPage(ORIGINS[0][1](), { scheme });
      try {
        await openExample(page, 'countdown');
        await page.locator('#problems').focus();
        await page.keyboard.press('Home');
        const colours = await page.locator('#problems [aria-selected="true"]').evaluate((row) => {
          const colour = (part) => getComputedStyle(row.querySelector(part)).color;
          return { ground: getComputedStyle(row).backgroundColor, where: colour('.where'), source: colour('.source'),
            text: colour('.text') };
        });
        for (const part of ['where', 'source', 'text'])
          assert.ok(contrast(colours[part], colours.ground) >= 4.5,
            `${scheme}: the chosen row's ${part} ${contrast(colours[part], colours.ground).toFixed(2)}:1`);
        if (scheme === 'dark') continue;
        for (const [element, hint] of [[programEditor(page), /^F1 lists every key\. Ctrl\+F searches/], [page.locator('#problems'), /^F8 and Shift\+F8/],
          [page.locator('#structure'), /^The segments as the calculator stores them/]]) {
          const id = await element.getAttribute('aria-describedby');
          assert.ok(id, 'no hint tied');
          assert.match((await page.locator(`#${id}`).textContent()).trim(), hint);
        }
        assert.equal(await page.getByRole('button', { name: 'Open an example…', exact: true }).count(), 1);
      } finally {
        await page.context().close();
      }
    }
  });

  test('on a phone the result comes into view and nothing scrolls sideways', { timeout: 120_000 }, async () => {
    const page = await openPage(ORIGINS[1][1](), { width: 390, height: 844 });
    try {
      const sideways = () => page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      assert.equal(await sideways(), 0, 'the page scrolls sideways on opening');
      for (const input of [path.join(SOURCE, 'examples', 'countdown.txt'), generated(BIG_SIZE)]) {
        await page.evaluate(() => window.scrollTo(0, 0));
        await chooseFile(page, input, 'MAIN');
        await page.waitForTimeout(100);
        const box = await page.locator('#status').boundingBox();
        assert.ok(box.y >= 0 && box.y + box.height <= 844, `the result is out of view: ${JSON.stringify(box)}`);
        assert.equal(await sideways(), 0, `the page scrolls sideways with ${path.basename(input)}`);
      }
      // The problems, each in its own lines: the text under its severity,
      // place and kind, no row over another.
      await chooseFile(page, path.join(SOURCE, 'examples', 'countdown.txt'), 'MAIN');
      const rows = await page.locator('#problems [role="option"]').evaluateAll((all) => all.map((row) => {
        const box = row.getBoundingClientRect();
        const text = row.querySelector('.text').getBoundingClientRect();
        const where = row.querySelector('.where').getBoundingClientRect();
        return { top: box.top, bottom: box.bottom, textBelow: text.top >= where.bottom - 1, textWidth: text.width };
      }));
      assert.equal(rows.length, 3);  // the label off the top level one row of both
      rows.forEach((row, i) => {
        assert.ok(row.textBelow && row.textWidth > 250, `row ${i}: its text is squeezed: ${JSON.stringify(row)}`);
        if (i > 0) assert.ok(row.top >= rows[i - 1].bottom - 1, `row ${i} lies over row ${i - 1}`);
      });
    } finally {
      await page.context().close();
    }
  });

  test('without JavaScript the page says what it needs', { timeout: 10_000 }, async () => {
    // A browser with scripting off shows the <noscript> part; Chromium's
    // switch for tests turns scripts off but parses as if they ran.
    const html = fs.readFileSync(path.join(SITE, 'index.html'), 'utf8');
    const notice = /<main>\s*<noscript>([\s\S]*?)<\/noscript>/.exec(html);
    assert.ok(notice, 'no <noscript> notice at the top of main');
    assert.match(notice[1].replace(/\s+/g, ' '), /Turn JavaScript on for this page, or use the command/);
  });
});
