// Browser test of the web page: headless Chromium converts real inputs on
// the page, served over http://127.0.0.1 and opened from disk, and every
// download, message and status must be what the native command gives on
// the same input.
//
//   node --test web/browser_test.mjs
//
// Settings (environment): VELDOR_SITE, the built page's folder
// (build-web/site); VELDOR_COMMAND, the native command (build/VELDOR);
// CHROMIUM, the browser (else chromium on PATH). Under CI=true a missing
// corpus fails instead of being skipped.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const SOURCE = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const SITE = process.env.VELDOR_SITE || path.join(SOURCE, 'build-web', 'site');
const COMMAND = process.env.VELDOR_COMMAND || path.join(SOURCE, 'build', 'VELDOR');
const CORPUS = path.join(SOURCE, '..', 'shared', 'corpus');
const BIG_SIZE = 10_000_000;

let work;     // this run's own temporary folder
let server;   // the static server on 127.0.0.1
let browser;

// --- Helpers ------------------------------------------------------------

// Finds the browser: the CHROMIUM setting, else a chromium on PATH.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error('no chromium on PATH; set CHROMIUM');
}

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

// Opens the page at `url` in a fresh context; `noWorker` takes Worker away
// from it, as in a browser that cannot start one.
async function openPage(url, { noWorker = false, width = 1100 } = {}) {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width, height: 900 } });
  if (noWorker) await context.addInitScript(() => { delete window.Worker; });
  const page = await context.newPage();
  page.setDefaultTimeout(120_000);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  await page.waitForFunction(() => ['worker', 'page'].includes(document.documentElement.dataset.engine));
  page.errors = errors;
  return page;
}

// Converts `input` on the page: chooses it, names the main function,
// presses Convert and waits for the end. Gives what the page shows.
async function convertOnPage(page, input, name) {
  await page.getByLabel('Program file').setInputFiles(input);
  await page.getByLabel('Main function name').fill(name);
  const started = Date.now();
  await page.getByRole('button', { name: 'Convert' }).click();
  await page.locator('#result[aria-busy="false"]').waitFor();
  return readResult(page, (Date.now() - started) / 1000);
}

// What the page shows after a run; the download's bytes if it offers one.
async function readResult(page, seconds) {
  const shown = {
    seconds,
    status: await page.locator('#result').getAttribute('data-status'),
    sentence: await page.getByRole('status').textContent(),
    messages: await page.getByLabel('Messages').textContent(),
    previewMeta: await page.locator('#preview-meta').textContent(),
    download: null,
  };
  const link = page.getByRole('link', { name: 'Download' });
  if (await link.isVisible()) {
    const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
    shown.fileName = download.suggestedFilename();
    shown.download = fs.readFileSync(await download.path());
    await download.delete();
  }
  return shown;
}

// The preview's lines as text, their line numbers and end marks aside.
function previewLines(page) {
  return page.locator('#preview li').allTextContents();
}

// Checks that the page gave what the command gives on `input`.
async function expectSame(page, input, name, label = path.basename(input)) {
  const want = runCommand(input, name);
  const got = await convertOnPage(page, input, name);
  assert.equal(want.stderr.length, 0, `${label}: the command wrote to stderr`);
  assert.equal(got.status, String(want.status), `${label}: status`);
  assert.equal(got.messages, consoleText(want.stdout), `${label}: messages`);
  if (want.status === 0) {
    assert.match(got.sentence, /\bcomplete\b/, `${label}: sentence`);
    assert.ok(got.download, `${label}: no download offered`);
    assert.equal(got.fileName, path.basename(input).replace(/\.[^.]*$/, '') + '.out');
    assert.ok(got.download.equals(want.output), `${label}: downloaded bytes differ`);
  } else {
    assert.match(got.sentence, /incomplete|not converted/, `${label}: sentence`);
    assert.equal(got.download, null, `${label}: a download was offered`);
  }
  assert.deepEqual(page.errors, [], `${label}: errors on the page`);
  return { want, got };
}

// --- Inputs ---------------------------------------------------------------

// Small programs, each with the main function name to use.
const CASES = [
  ['sum.txt', null, 'MAIN'],   // the bundled examples (read from examples/)
  ['menu.txt', null, 'MENU'],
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

// --- The tests ------------------------------------------------------------

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'veldor web test '));
  assert.ok(fs.existsSync(path.join(SITE, 'index.html')), `no page at ${SITE}: cmake --build --preset web`);
  assert.ok(fs.existsSync(COMMAND), `no command at ${COMMAND}: cmake --workflow --preset default`);
  server = await serve(SITE);
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({ executablePath: findChromium(), args, timeout: 60_000 });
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

    test('converts in a worker', { timeout: 10_000 }, async () => {
      assert.equal(await page.evaluate(() => document.documentElement.dataset.engine), 'worker');
    });

    test('gives the command\'s bytes, messages and status on small programs', { timeout: 120_000 }, async () => {
      for (const [file, text, name] of CASES) {
        const input = text === null ? path.join(SOURCE, 'examples', file) : writeInput(file, text);
        await expectSame(page, input, name);
      }
    });

    test('shows warnings side by side, as the command prints them', { timeout: 60_000 }, async () => {
      const input = writeInput('two_warnings.txt', CASES[3][1]);
      const { got } = await expectSame(page, input, 'MAIN');
      assert.equal(got.messages,
        'Warning!  Label definiton "A" not in top level!Warning!  Label definiton "B" not in top level!');
      assert.match(got.sentence, /complete/);
      const utf8 = await expectSame(page, writeInput('utf8.txt', UTF8_WARNING), 'MAIN');
      assert.equal(utf8.got.messages, 'Warning!  Label definiton "ÉTAPE" not in top level!');
    });

    test('on a premature end offers no download and shows what was written', { timeout: 60_000 }, async () => {
      const input = writeInput('premature.txt', '\\<< 1 \\<< 2 \\>> GOTOGL');
      const { want, got } = await expectSame(page, input, 'MAIN');
      assert.equal(want.status, 4);
      assert.equal(got.messages, 'Premature end of file!');
      assert.match(got.sentence, /incomplete/);
      assert.match(got.previewMeta, /incomplete/);
      assert.ok(want.output.toString('latin1').endsWith('\\>>\r\n'), 'the partial output ends in a line end');
      assert.deepEqual(await previewLines(page), want.output.toString('latin1').split('\r\n').slice(0, -1));
    });

    test('takes NUL, bytes 128-255, lone CRs and Ctrl-Z as the command does', { timeout: 60_000 }, async () => {
      const { want, got } = await expectSame(page, writeInput('raw.bin', rawBytes()), 'MAIN');
      assert.ok(want.output.includes(0) && want.output.includes(0xff), 'the output keeps NUL and 255');
      assert.ok(!want.output.includes(Buffer.from('AFTER')), 'nothing after Ctrl-Z');
      assert.match(got.messages, /^Warning! {2}Label definiton "N\u0000\u00e9\u00ff" not in top level!$/);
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
      const input = path.join(work, 'big.txt');
      if (!fs.existsSync(input))
        execFileSync('python3', [path.join(SOURCE, 'bench', 'gen.py'), String(BIG_SIZE), input], { timeout: 120_000 });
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
      await page.getByLabel('Program file').setInputFiles(input);
      const started = Date.now();
      await page.getByRole('button', { name: 'Convert' }).click();
      assert.equal((await page.locator('#convert').textContent()).trim(), 'Converting…', 'no busy sign');
      await page.locator('#result[aria-busy="false"]').waitFor();
      const pageSeconds = (Date.now() - started) / 1000;
      const pause = await page.evaluate(() => { clearInterval(window.ticker); return window.longestPause; });
      const shown = await readResult(page, pageSeconds);
      const want = runCommand(input, 'MAIN');
      const command = Math.min(want.seconds, runCommand(input, 'MAIN').seconds);
      t.diagnostic(`10 MB: page ${pageSeconds.toFixed(2)} s, command ${command.toFixed(2)} s, ` +
        `longest pause of the page ${pause.toFixed(0)} ms`);
      assert.equal(shown.status, '0');
      assert.equal(shown.messages, consoleText(want.stdout));
      assert.ok(shown.download.equals(want.output), 'downloaded bytes differ');
      const lines = want.output.toString('latin1').split('\r\n');
      assert.match(shown.previewMeta, new RegExp(`^${lines.length.toLocaleString('en')} lines`));
      const preview = await previewLines(page);
      assert.deepEqual([preview[0], preview.at(-1)], [lines[0], lines.at(-1)], 'the preview shows both ends');
      assert.ok(pause < 500, `the page froze for ${pause.toFixed(0)} ms`);
      assert.ok(pageSeconds <= 2 * command + 1, `the page took ${pageSeconds} s, the command ${command} s`);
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
    } finally {
      await page.context().close();
    }
  });
});

describe('using the page', () => {
  test('a dropped file converts from the keyboard', { timeout: 60_000 }, async () => {
    const page = await openPage(ORIGINS[0][1]());
    try {
      const input = path.join(SOURCE, 'examples', 'sum.txt');
      const bytes = [...fs.readFileSync(input)];
      const drop = await page.evaluateHandle((bytes) => {
        const data = new DataTransfer();
        data.items.add(new File([new Uint8Array(bytes)], 'sum.txt'));
        return data;
      }, bytes);
      await page.dispatchEvent('body', 'drop', { dataTransfer: drop });
      await page.getByLabel('Main function name').fill('MAIN');
      await page.getByLabel('Main function name').press('Enter');
      await page.locator('#result[aria-busy="false"]').waitFor();
      const got = await readResult(page, 0);
      assert.equal(got.fileName, 'sum.out');
      assert.ok(got.download.equals(runCommand(input, 'MAIN').output));
    } finally {
      await page.context().close();
    }
  });

  test('says what is missing before converting', { timeout: 60_000 }, async () => {
    const page = await openPage(ORIGINS[0][1](), { width: 390 });
    try {
      await page.getByRole('button', { name: 'Convert' }).click();
      await assert.doesNotReject(page.getByRole('alert').filter({ hasText: 'Choose a program file' }).waitFor());
      assert.ok(await page.getByLabel('Program file').evaluate((e) => e === document.activeElement));
      await page.getByLabel('Program file').setInputFiles(path.join(SOURCE, 'examples', 'sum.txt'));
      await page.getByLabel('Main function name').fill('');
      await page.getByRole('button', { name: 'Convert' }).click();
      await assert.doesNotReject(page.getByRole('alert').filter({ hasText: 'name' }).waitFor());
      assert.equal(await page.locator('#result').isVisible(), false);
    } finally {
      await page.context().close();
    }
  });
});
