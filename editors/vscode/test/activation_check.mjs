// The extension as the .vsix holds it (out/extension.js beside its
// engine, or out/web.js, the engine in it, with VELDOR_EXTENSION=web.js),
// activated under node with a stand-in for the `vscode` module
// (fake_vscode.cjs): which files become programs, the built-in server's
// diagnostics with each folder's main function name, Convert's files and
// Format's edits.
// The web script runs as in a web worker, the only browser host node can
// stand in for: `importScripts` and `self` are all its engine looks for.
//
//   VELDOR_ENGINE=build-web/editors/vscode/extension/out/engine.js \
//   VELDOR=build/VELDOR VELDOR_FORMAT=build/VELDOR-format [VELDOR_EXTENSION=web.js] \
//   node --test editors/vscode/test/activation_check.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const Module = require('node:module');
const fakePath = require.resolve('./fake_vscode.cjs');
const resolve = Module._resolveFilename;
Module._resolveFilename = function (request, ...rest) {
  return request === 'vscode' ? fakePath : resolve.call(this, request, ...rest);
};
const vscode = require('vscode');
const { fake } = vscode;
const { state } = fake;
const entry = process.env.VELDOR_EXTENSION || 'extension.js';
if (entry === 'web.js') {
  globalThis.importScripts = () => {};
  globalThis.self = globalThis;
  globalThis.location = { href: 'file:///veldor/' };
}
const extension = require(path.join(path.dirname(path.resolve(process.env.VELDOR_ENGINE)), entry));
const examples = new URL('../../../examples/', import.meta.url).pathname;

const root = fs.mkdtempSync(path.join(os.tmpdir(), 'veldor-activation-'));
const write = (file, text) => {
  fs.mkdirSync(path.dirname(path.join(root, file)), { recursive: true });
  fs.writeFileSync(path.join(root, file), text);
  return path.join(root, file);
};
const badProgram = '\\<<\n1 GLABEL A\nGOTOGL NOWHERE\n\\>>\n';
const files = {
  sum: write('a/programs/sum.txt', fs.readFileSync(path.join(examples, 'sum.txt'))),
  bad: write('a/programs/bad.txt', badProgram),
  notes: write('a/notes.txt', 'GOTOGL is a keyword\n'),
  otherBad: write('b/programs/bad.txt', badProgram),
  premature: write('a/programs/premature.txt', '\\<< 1 GOTOGL'),
  named: write('a/programs/named.out', '\\<< 1 \\>>\n'),
  unformatted: write('a/programs/unformatted.txt', '\\<<\n    1   GLABEL L\n  IF 1 THEN GOTOGL L\nEND\n\\>>\n'),
};
const folder = (name, index) => ({ uri: vscode.Uri.file(path.join(root, name)), name, index });

// The document of `file` now open.
const documentOf = (file) => state.documents.find((d) => d.uri.path === file);

// The diagnostics published for `file`, waited for 10 seconds at most.
function diagnosticsOf(file) {
  const uri = vscode.Uri.file(file).toString();
  if (state.diagnostics.has(uri)) return Promise.resolve(state.diagnostics.get(uri));
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no diagnostics for ${file} within 10 s`)), 10_000);
    const listening = state.published.event((published) => {
      if (published !== uri) return;
      clearTimeout(timer);
      listening.dispose();
      resolve(state.diagnostics.get(uri));
    });
  });
}

before(() => {
  state.folders.push(folder('a', 0), folder('b', 1));
  state.settings['veldor.mainFunctionName'] = 'MAIN';
  state.settings['veldor.programFiles'] = ['**/programs/*.txt'];
  state.settings['veldor.server.path'] = '';
  state.folderSettings.set(path.join(root, 'b'), { 'veldor.mainFunctionName': 'NOWHERE' });
  for (const file of [files.sum, files.bad, files.notes, files.otherBad, files.premature, files.unformatted])
    state.documents.push(fake.documentOf(file, 'plaintext'));
  state.documents.push(fake.documentOf(files.named, 'veldor'));
  // The program's old version in a diff: read-only, of the scheme git.
  state.documents.push(Object.assign(fake.documentOf(files.bad, 'veldor'),
    { uri: vscode.Uri.file(files.bad).with({ scheme: 'git' }) }));
  extension.activate({ subscriptions: [] });
});

after(async () => {
  await extension.deactivate();
  fs.rmSync(root, { recursive: true, force: true });
});

test('the files veldor.programFiles names become programs, and no other .txt', () => {
  assert.equal(documentOf(files.sum).languageId, 'veldor');
  assert.equal(documentOf(files.otherBad).languageId, 'veldor');
  assert.equal(documentOf(files.notes).languageId, 'plaintext');
});

test('the built-in server checks each folder\'s programs with its own main function name', async () => {
  const inA = await diagnosticsOf(files.bad);
  assert.deepEqual(inA.map((d) => [d.code, d.range.start.line, d.range.start.character]),
    [['undefined-label', 2, 7]]);
  // Folder b's main function is NOWHERE: the jump goes to it.
  assert.deepEqual(await diagnosticsOf(files.otherBad), []);
  assert.deepEqual(await diagnosticsOf(files.sum), []);
  // The old version in the diff is no program of the Problems view.
  assert.deepEqual([...state.diagnostics.keys()].filter((uri) => !uri.startsWith('file:')), []);
});

// The bytes `VELDOR file out name` writes.
function command(file, name) {
  const out = path.join(root, 'command.out');
  const run = spawnSync(process.env.VELDOR, [file, out, name], { timeout: 30_000 });
  assert.equal(run.status, 0, `${process.env.VELDOR} did not convert ${file}`);
  return fs.readFileSync(out);
}

test('Convert writes NAME.out beside the program, or where the user chooses, the bytes of VELDOR', async () => {
  fake.activate(documentOf(files.sum));
  await vscode.commands.executeCommand('veldor.convert');
  assert.deepEqual(fs.readFileSync(path.join(root, 'a/programs/sum.out')), command(files.sum, 'MAIN'));
  state.saveDialog = vscode.Uri.file(path.join(root, 'chosen.bin'));
  await vscode.commands.executeCommand('veldor.convertTo');
  assert.deepEqual(fs.readFileSync(path.join(root, 'chosen.bin')), command(files.sum, 'MAIN'));
  // In folder b, with b's main function name.
  fake.activate(documentOf(files.otherBad));
  await vscode.commands.executeCommand('veldor.convert');
  assert.deepEqual(fs.readFileSync(path.join(root, 'b/programs/bad.out')), command(files.otherBad, 'NOWHERE'));
});

test('Convert writes nothing for a run that fails, and never over the program', async () => {
  state.messages.length = 0;
  fake.activate(documentOf(files.premature));
  await vscode.commands.executeCommand('veldor.convert');
  assert.equal(fs.existsSync(path.join(root, 'a/programs/premature.out')), false);
  assert.match(state.messages.pop()[1], /Premature end of file! \(status 4\)/);
  // A program whose own name is NAME.out: the user is asked, and the
  // program itself chosen is refused.
  const before = fs.readFileSync(files.named);
  state.saveDialog = vscode.Uri.file(files.named);
  fake.activate(documentOf(files.named));
  await vscode.commands.executeCommand('veldor.convert');
  assert.deepEqual(fs.readFileSync(files.named), before);
  assert.deepEqual(state.messages.pop(), ['error', 'VELDOR: the output cannot replace the program itself.']);
});

// `text` with `edits` (TextEdits as the client makes them, a range and a
// text) applied.
function applied(text, edits) {
  const lineStarts = [0];
  for (let i = 0; i < text.length; i++) if (text[i] === '\n') lineStarts.push(i + 1);
  const offset = (position) => lineStarts[position.line] + position.character;
  const sorted = edits.map((e) => (e.args ? { range: e.args[0], newText: e.args[1] } : e))
    .sort((a, b) => offset(b.range.start) - offset(a.range.start));
  for (const { range, newText } of sorted) text = text.slice(0, offset(range.start)) + newText + text.slice(offset(range.end));
  return text;
}

test('Format lays the program out as VELDOR-format does, through the server', async () => {
  const program = documentOf(files.unformatted);
  fake.activate(program);
  await diagnosticsOf(files.unformatted);  // the server has the document open
  await vscode.commands.executeCommand('veldor.format');
  const { document, edits } = state.applied.pop();
  assert.equal(document, program);
  assert.ok(edits && edits.length > 0, 'no edits');
  const formatted = spawnSync(process.env.VELDOR_FORMAT, [files.unformatted], { timeout: 30_000 });
  assert.equal(formatted.status, 0, `${process.env.VELDOR_FORMAT} did not format`);
  assert.equal(applied(program.getText(), edits), formatted.stdout.toString('latin1'));
});

test('Treat this file as a program opens the active file as one', async () => {
  fake.activate(documentOf(files.notes));
  await vscode.commands.executeCommand('veldor.treatAsProgram');
  assert.equal(documentOf(files.notes).languageId, 'veldor');
});
