// The VS Code extension tested in VS Code itself: code-server (installed
// by tests/vscode/install.sh) runs headless on 127.0.0.1 with a user-data
// and extensions folder of its own, the extension's .vsix installed as a
// user installs it, and headless Chromium drives the editor over a folder
// with the examples and a program with mistakes: the checker's findings
// in the Problems view at their lines and columns, from the server and
// from a task with the extension's problem matcher, go to a label, rename
// a label, Convert writing the bytes the command writes, Format laying a
// program out as the formatter does, and the colours the grammar gives.
//
//   node --test tests/vscode/vscode_test.mjs
//
// Settings (environment): VELDOR_VSIX, the extension (required);
// VELDOR_COMMAND, the native command (build/VELDOR);
// VELDOR_CHECK_COMMAND, the native checker (build/VELDOR-check);
// VELDOR_FORMAT_COMMAND, the native formatter (build/VELDOR-format);
// CHROMIUM, the browser (else chromium on PATH); VELDOR_VSCODE_SHOT, a
// .png file to keep a picture of the editor in when a wait fails.
// code-server's own stdout and stderr are printed when it fails to start.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchHeadless } from '../../web/headless.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const SOURCE = path.resolve(HERE, '..', '..');
const SERVER = path.join(HERE, 'node_modules', 'code-server', 'out', 'node', 'entry.js');
const COMMAND = process.env.VELDOR_COMMAND || path.join(SOURCE, 'build', 'VELDOR');
const CHECK_COMMAND = process.env.VELDOR_CHECK_COMMAND || path.join(SOURCE, 'build', 'VELDOR-check');
const FORMAT_COMMAND = process.env.VELDOR_FORMAT_COMMAND || path.join(SOURCE, 'build', 'VELDOR-format');
const VSIX = process.env.VELDOR_VSIX;

// The editor's own settings for the run: nothing opened at start, nothing
// fetched, one theme, and no semantic colours over the grammar's.
const SETTINGS = {
  'workbench.startupEditor': 'none',
  'workbench.colorTheme': 'Default Dark Modern',
  'workbench.tips.enabled': false,
  'telemetry.telemetryLevel': 'off',
  'update.mode': 'none',
  'extensions.autoCheckUpdates': false,
  'extensions.autoUpdate': false,
  'editor.semanticHighlighting.enabled': false,
  'files.autoSave': 'off',
  'security.workspace.trust.enabled': false,
};

// A program with two mistakes the checker finds: a jump to no label
// behind a string of a 2-byte and a 4-byte character (line 2, column 16
// as VS Code counts, in UTF-16 code units; 19 in bytes) and a label
// defined twice (line 5, column 8). The task checks it as mistakes.txt;
// the server, opened as opened.txt.
const MISTAKES = '\\<<\n  "\u00e9\u{1f600}" GOTOGL NOWHERE\nGLABEL TWICE\n  2\nGLABEL TWICE\n  3 GOTOGL TWICE\n\\>>\n';

// The main function's name, set for the folder: Convert gives it to the
// converter.
const MAIN_NAME = 'START';

// A program laid out every which way, for Format.
const UNTIDY = '\\<<\n1 GOTOGL A\n     GLABEL A\n  2   3 +\t"a  b"\n  @ a  comment\n\\>>\n';

// The bound of each test, whatever it waits for; starting the editor has
// 300 s, stopping it 60 s.
const BOUND = { timeout: 180_000 };

let work;      // this run's temporary folder
let folder;    // the folder opened in the editor
let server;    // the code-server process
let serverLog = '';
let browser;
let page;

// Runs code-server's command line with this run's folders and `args`;
// fails with its output unless it ends with status 0 within 120 s.
function serverCommand(args) {
  const run = spawnSync(process.execPath, [SERVER, ...folderArgs(), ...args],
    { timeout: 120_000, encoding: 'utf8', env: serverEnvironment() });
  assert.equal(run.error, undefined, `code-server ${args.join(' ')} did not run: ${run.error}`);
  assert.equal(run.status, 0, `code-server ${args.join(' ')}: ${run.stdout}${run.stderr}`);
  return run.stdout;
}

// The arguments that keep code-server to this run's folders.
function folderArgs() {
  return ['--config', path.join(work, 'config.yaml'),
    '--user-data-dir', path.join(work, 'user-data'),
    '--extensions-dir', path.join(work, 'extensions')];
}

// The environment code-server runs in: its logs, its machine's id and
// any other file it keeps under the home folder go to this run's folder.
function serverEnvironment() {
  return { ...process.env, XDG_CONFIG_HOME: path.join(work, 'config'),
    XDG_DATA_HOME: path.join(work, 'data'), XDG_CACHE_HOME: path.join(work, 'cache') };
}

// Starts code-server on a free port of 127.0.0.1, in a process group of
// its own so that its children end with it; gives its address once it
// says it listens, within 60 s.
function startServer() {
  server = spawn(process.execPath, [SERVER, ...folderArgs(), '--auth', 'none',
    '--bind-addr', '127.0.0.1:0', '--disable-telemetry', '--disable-update-check',
    '--disable-workspace-trust', '--disable-getting-started-override', '--locale', 'en',
    folder], {
    detached: true, stdio: ['ignore', 'pipe', 'pipe'], env: serverEnvironment(),
  });
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(
      `code-server did not say where it listens within 60 s:\n${serverLog}`)), 60_000);
    const read = (chunk) => {
      serverLog += chunk;
      const m = /HTTP server listening on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(serverLog);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    };
    server.stdout.setEncoding('utf8').on('data', read);
    server.stderr.setEncoding('utf8').on('data', read);
    server.on('exit', (code, signal) => {
      clearTimeout(timer);
      reject(new Error(`code-server ended (${code ?? signal}) before it listened:\n${serverLog}`));
    });
  });
}

// Ends code-server and everything it started: TERM to its group, KILL
// after 10 s.
async function stopServer() {
  if (!server || server.exitCode !== null || server.signalCode !== null) return;
  const ended = new Promise((resolve) => server.once('exit', resolve));
  try { process.kill(-server.pid, 'SIGTERM'); } catch (e) { return; }
  const timer = setTimeout(() => { try { process.kill(-server.pid, 'SIGKILL'); } catch (e) { /* gone */ } }, 10_000);
  await ended;
  clearTimeout(timer);
}

// Waits for `selector` to be visible, within `ms`, saying what it waited
// for when it fails.
async function waitFor(selector, what, ms = 30_000) {
  try {
    return await page.waitForSelector(selector, { state: 'visible', timeout: ms });
  } catch (e) {
    throw new Error(`waited ${ms / 1000} s for ${what} (${selector}): ${e.message}\n${await shown()}`);
  }
}

// What the editor shows that explains a failed wait: the lists of the
// open picker, the notifications and the active tab (and its picture,
// where VELDOR_VSCODE_SHOT asks for one).
async function shown() {
  const picture = process.env.VELDOR_VSCODE_SHOT;
  if (picture) await page.screenshot({ path: picture }).catch(() => {});
  return page.evaluate(() => {
    const labels = (selector) => [...document.querySelectorAll(selector)]
      .map((e) => e.getAttribute('aria-label') || e.textContent).join(' | ');
    return `picker: ${labels('.quick-input-widget .monaco-list-row')}\n`
      + `notifications: ${labels('.notification-list-item')}\n`
      + `tab: ${labels('.tab.active')}`;
  }).catch((e) => `(the page could not be read: ${e.message})`);
}

// Waits until `probe` (run in the page with `arg`) gives a true value,
// within `ms`; gives that value or fails saying what it waited for and
// what `probe` last gave.
async function waitUntil(what, probe, arg, ms = 30_000) {
  const end = Date.now() + ms;
  let last;
  for (;;) {
    last = await page.evaluate(probe, arg);
    if (last && (!Array.isArray(last) || last.length > 0)) return last;
    if (Date.now() > end) throw new Error(`waited ${ms / 1000} s for ${what}; last seen: ${JSON.stringify(last)}\n${await shown()}`);
    await page.waitForTimeout(200);
  }
}

// Waits until the node-side `probe` gives a true value, within `ms`.
async function waitUntilHere(what, probe, ms = 30_000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`waited ${ms / 1000} s for ${what}\n${await shown()}`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

// Waits until the file at `file` has kept its size for a second (the
// editor writes it through its remote file system, maybe in parts),
// within 10 s.
async function waitUntilWritten(file) {
  let size = -1;
  let since = Date.now();
  await waitUntilHere(`${path.basename(file)} written to its end`, () => {
    const now = fs.statSync(file).size;
    if (now !== size) { size = now; since = Date.now(); }
    return Date.now() - since >= 1_000;
  }, 10_000);
}

// Opens `name` from the folder through Quick Open and waits for its tab
// to be the active one.
async function openFile(name) {
  await page.keyboard.press('Escape');
  await page.keyboard.press('Control+P');
  await waitFor('.quick-input-widget', 'Quick Open');
  await page.keyboard.type(name);
  await waitFor(`.quick-input-list .monaco-list-row.focused[aria-label*="${name}"]`, `${name} chosen in Quick Open`);
  await page.keyboard.press('Enter');
  await waitFor(`.tab.active[aria-label*="${name}"]`, `${name}'s tab`);
  await waitFor('.editor-group-container.active .monaco-editor .view-line', `${name}'s text`);
}

// Runs the command titled `title` from the Command Palette, once the
// palette has it: commands that the editor registers as it starts (the
// tasks', the extension's) are looked for again for up to 60 s.
async function runCommand(title) {
  const row = `.quick-input-list .monaco-list-row.focused[aria-label^="${title}"]`;
  const end = Date.now() + 60_000;
  for (;;) {
    await page.keyboard.press('Escape');
    await page.keyboard.press('F1');
    await waitFor('.quick-input-widget', 'the Command Palette');
    await page.keyboard.type(title);
    try {
      await page.waitForSelector(row, { state: 'visible', timeout: 3_000 });
      break;
    } catch (e) {
      if (Date.now() > end) throw new Error(`waited 60 s for ${title} in the Command Palette\n${await shown()}`);
    }
  }
  await page.keyboard.press('Enter');
}

// Puts the cursor at `line`:`column` (1-based) with Go to Line.
async function goTo(line, column) {
  await page.keyboard.press('Escape');
  await page.keyboard.press('Control+G');
  await waitFor('.quick-input-widget', 'Go to Line');
  await page.keyboard.type(`${line}:${column}`);
  await page.keyboard.press('Enter');
  await waitForCursor(line, column, 'Go to Line');
}

// Waits for the status bar to show the cursor at `line`:`column`.
async function waitForCursor(line, column, after) {
  const want = `Ln ${line}, Col ${column}`;
  await waitUntil(`the cursor at ${want} after ${after}`,
    (want) => {
      const item = document.getElementById('status.editor.selection');
      return item && item.textContent.trim() === want && want;
    }, want);
}

// The text of the file at `rel` in the opened folder.
function folderText(rel) {
  return fs.readFileSync(path.join(folder, rel), 'utf8');
}

before(async () => {
  assert.ok(VSIX, 'VELDOR_VSIX must name the extension to install');
  assert.ok(fs.existsSync(VSIX), `no extension at ${VSIX}`);
  assert.ok(fs.existsSync(SERVER), `code-server is not installed: run ${path.join(HERE, 'install.sh')}`);
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'veldor-vscode-'));
  folder = path.join(work, 'folder');
  fs.mkdirSync(path.join(folder, 'examples'), { recursive: true });
  fs.mkdirSync(path.join(folder, 'programs'), { recursive: true });
  for (const name of fs.readdirSync(path.join(SOURCE, 'examples'))) {
    if (name.endsWith('.txt')) fs.copyFileSync(path.join(SOURCE, 'examples', name), path.join(folder, 'examples', name));
  }
  fs.writeFileSync(path.join(folder, 'programs', 'mistakes.txt'), MISTAKES);
  fs.writeFileSync(path.join(folder, 'programs', 'opened.txt'), MISTAKES);
  fs.writeFileSync(path.join(folder, 'notes.txt'), 'GOTOGL and GLABEL, in a note\n');
  fs.writeFileSync(path.join(folder, 'programs', 'untidy.txt'), UNTIDY);
  fs.mkdirSync(path.join(folder, '.vscode'));
  fs.writeFileSync(path.join(folder, '.vscode', 'settings.json'),
    JSON.stringify({ 'veldor.mainFunctionName': MAIN_NAME }, null, 2));
  fs.writeFileSync(path.join(folder, '.vscode', 'tasks.json'), JSON.stringify({
    version: '2.0.0',
    tasks: [{ label: 'check the mistakes', type: 'process', command: CHECK_COMMAND,
      args: ['--column-unit=character', 'programs/mistakes.txt', 'MAIN'], problemMatcher: '$veldor',
      group: { kind: 'build', isDefault: true } }],
  }, null, 2));
  fs.mkdirSync(path.join(work, 'user-data', 'User'), { recursive: true });
  fs.writeFileSync(path.join(work, 'user-data', 'User', 'settings.json'), JSON.stringify(SETTINGS, null, 2));

  const installed = serverCommand(['--install-extension', VSIX]);
  assert.match(installed, /was successfully installed/, installed);
  assert.match(serverCommand(['--list-extensions']), /^veldor\.veldor$/m);

  const address = await startServer();
  browser = await launchHeadless();
  page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(`${address}?folder=${encodeURIComponent(folder)}`, { timeout: 60_000 });
  await waitFor('.explorer-folders-view', 'the workbench with the folder open', 90_000);
}, { timeout: 300_000 });

after(async () => {
  if (browser) await browser.close().catch(() => {});
  await stopServer();
  if (work) fs.rmSync(work, { recursive: true, force: true });
}, { timeout: 60_000 });

// Kills code-server if the run ends some other way.
process.on('exit', () => {
  if (server && server.exitCode === null) {
    try { process.kill(-server.pid, 'SIGKILL'); } catch (e) { /* gone */ }
  }
});

// The rows of the Problems view under the file `name`, each as
// "Warning LINE:COLUMN" and the finding's first words, once there are
// exactly `count` of them (within 60 s). Each finding's source is the
// checker's.
async function problemsIn(name, count) {
  await runCommand('View: Focus Problems');
  await waitFor('.markers-panel', 'the Problems view');
  const rows = await waitUntil(`${count} findings in ${name} in Problems`, ([name, count]) => {
    let file = null;
    const labels = [];
    for (const row of document.querySelectorAll('.markers-panel .monaco-list-row')) {
      const label = row.getAttribute('aria-label') || '';
      const heading = /^\d+ problems? in file (.*) of folder /.exec(label);
      if (heading) file = heading[1];
      else if (file === name) labels.push(label);
    }
    return labels.length === count && labels;
  }, [name, count], 60_000);
  return rows.map((label) => {
    const m = /^(Warning|Error): (.*) at line (\d+) and character (\d+)\. generated by VELDOR-check$/.exec(label);
    assert.ok(m, `not a finding of the checker: ${label}`);
    return `${m[1]} ${m[3]}:${m[4]} ${m[2].split(':')[0]}`;
  }).sort();
}

// The checker's findings on the program with mistakes, as problemsIn
// gives them.
const MISTAKES_FOUND = [
  'Warning 2:16 no label NOWHERE in this file',
  'Warning 5:8 label TWICE is defined again (first at line 3)',
];

describe('the problem matcher', () => {
  test('puts a task\'s findings in Problems at their lines and columns', BOUND, async () => {
    await runCommand('Tasks: Run Build Task');
    assert.deepEqual(await problemsIn('mistakes.txt', 2), MISTAKES_FOUND);
  });
});

describe('the grammar', () => {
  test('colours a jump keyword apart from plain text', BOUND, async () => {
    await openFile('menu.txt');
    await waitUntil('menu.txt shown as VELDOR', () =>
      document.getElementById('status.editor.mode')?.textContent.trim() === 'VELDOR');
    const colours = await waitUntil('GOTOGL and INPUT coloured in the editor', () => {
      const colourOf = (word) => {
        for (const span of document.querySelectorAll('.editor-group-container.active .view-line span span')) {
          if (span.textContent.trim().split(/\s+/).includes(word)) return getComputedStyle(span).color;
        }
        return null;
      };
      const keyword = colourOf('GOTOGL');
      const plain = colourOf('INPUT');
      return keyword && plain && { keyword, plain };
    });
    assert.notEqual(colours.keyword, colours.plain, `GOTOGL and INPUT in one colour: ${colours.plain}`);
  });

  test('leaves a text file outside the program folders plain text, until it is marked as a program', BOUND, async () => {
    await openFile('notes.txt');
    await waitUntil('notes.txt shown as plain text', () =>
      document.getElementById('status.editor.mode')?.textContent.trim() === 'Plain Text');
    await runCommand('VELDOR: Treat this file as a program');
    await waitUntil('notes.txt shown as VELDOR', () =>
      document.getElementById('status.editor.mode')?.textContent.trim() === 'VELDOR');
  });
});

describe('the language server in the editor', () => {
  test('shows the checker\'s findings in Problems at their lines and columns, and follows an edit', BOUND, async () => {
    await openFile('opened.txt');
    assert.deepEqual(await problemsIn('opened.txt', 2), MISTAKES_FOUND);
    // The second TWICE renamed by typing: its finding goes, as typed.
    await openFile('opened.txt');
    await goTo(5, 8);
    await page.keyboard.type('X');
    assert.deepEqual(await problemsIn('opened.txt', 1), MISTAKES_FOUND.slice(0, 1));
  });

  test('goes to a label from a jump to it', BOUND, async () => {
    await openFile('menu.txt');
    await goTo(4, 26);   // within ADD of "GOTOGL ADD"
    await page.keyboard.press('F12');
    await waitForCursor(7, 8, 'Go to Definition');
  });

  test('renames a label at its definition and its jumps', BOUND, async () => {
    await openFile('menu.txt');
    const before = folderText('examples/menu.txt');
    await goTo(9, 8);    // MUL of "GLABEL MUL"
    await page.keyboard.press('F2');
    const box = await waitFor('.rename-box input:focus', 'the rename box, focused');
    assert.equal(await box.inputValue(), 'MUL');
    await box.fill('TIMES');
    await box.press('Enter');
    await waitFor('.tab.active.dirty[aria-label*="menu.txt"]', 'menu.txt changed by the rename');
    await page.keyboard.press('Control+S');
    const after = await waitUntilHere('menu.txt saved with the label renamed',
      () => { const text = folderText('examples/menu.txt'); return text !== before && text; });
    assert.equal(after, before.replace(/\bMUL\b/g, 'TIMES'));
  });

  test('converts a program to the bytes the command writes, beside it, under the folder\'s main name', BOUND, async () => {
    // countdown.txt has jumps and a label that the converter warns of.
    await openFile('countdown.txt');
    const program = path.join(folder, 'examples', 'countdown.txt');
    const written = path.join(folder, 'examples', 'countdown.out');
    const expected = path.join(work, 'countdown.expected');
    const run = spawnSync(COMMAND, [program, expected, MAIN_NAME], { timeout: 60_000 });
    assert.equal(run.status, 0, `the command failed: ${run.stdout}${run.stderr}`);
    await runCommand('VELDOR: Convert');
    await waitUntilHere('countdown.out written beside countdown.txt', () => fs.existsSync(written), 60_000);
    await waitUntilWritten(written);
    assert.ok(fs.readFileSync(written).equals(fs.readFileSync(expected)),
      'countdown.out differs from the command\'s output');
  });

  test('formats a program as the formatter lays it out', BOUND, async () => {
    await openFile('untidy.txt');
    const file = path.join(folder, 'programs', 'untidy.txt');
    const run = spawnSync(FORMAT_COMMAND, [file], { timeout: 60_000 });
    assert.equal(run.status, 0, `the formatter failed: ${run.stderr}`);
    assert.notEqual(run.stdout.toString(), UNTIDY, 'the formatter changes nothing here');
    await runCommand('VELDOR: Format');
    await waitFor('.tab.active.dirty[aria-label*="untidy.txt"]', 'untidy.txt changed by Format');
    await page.keyboard.press('Control+S');
    await waitUntilHere('untidy.txt saved', () => fs.readFileSync(file, 'utf8') !== UNTIDY);
    assert.ok(fs.readFileSync(file).equals(run.stdout), `Format gave ${JSON.stringify(fs.readFileSync(file, 'utf8'))}`);
  });
});
