// The extension's engine (the module's node build, as the .vsix holds
// it) under node, without VS Code: its language server spoken to through
// the extension's own in-memory reader and writer with the protocol's
// client library, and its converter against the command on the examples.
//
//   VELDOR_ENGINE=build-web/editors/vscode/extension/out/engine.js \
//   VELDOR=build/VELDOR node --test editors/vscode/test/engine_check.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const rpc = require('vscode-jsonrpc');
const { engineTransports } = require('../src/engine_transport.js');
const { outputPathBeside, convertProgram } = require('../src/convert.js');
const makeEngine = require(path.resolve(process.env.VELDOR_ENGINE));
const veldor = process.env.VELDOR;
const examples = new URL('../../../examples/', import.meta.url);

// The first value that `register`'s listener is given and `accept`s,
// waited for 10 seconds at most.
function next(register, what, accept = () => true) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no ${what} within 10 s`)), 10_000);
    register((value) => {
      if (!accept(value)) return;
      clearTimeout(timer);
      resolve(value);
    });
  });
}

// A connection to a new engine's server, initialized.
async function connect(initializationOptions = {}) {
  const { reader, writer } = engineTransports(makeEngine());
  const connection = rpc.createMessageConnection(reader, writer);
  const diagnostics = [];
  const published = [];
  connection.onNotification('textDocument/publishDiagnostics', (params) => {
    diagnostics.push(params);
    for (const listener of published.splice(0)) listener(params);
  });
  connection.listen();
  const init = await connection.sendRequest('initialize', {
    processId: null, rootUri: null, capabilities: {},
    initializationOptions: { lineEnds: 'protocol', ...initializationOptions },
  });
  connection.sendNotification('initialized', {});
  const nextDiagnostics = (uri) => next((f) => published.push(f), `diagnostics for ${uri}`, (p) => p.uri === uri);
  return { connection, init, nextDiagnostics };
}

const uri = 'file:///work/program.txt';
const program = '\\<<\n1 GLABEL LOOP\n2 GOTOGL LOOP\nGOTOGL MISSING\n\\>>\n';

test('the server answers initialize with its capabilities, checks a program and renames a label with its jumps', async () => {
  const { connection, init, nextDiagnostics } = await connect();
  assert.equal(init.capabilities.renameProvider, true);
  assert.equal(init.capabilities.documentFormattingProvider, true);
  const shown = nextDiagnostics(uri);
  connection.sendNotification('textDocument/didOpen',
    { textDocument: { uri, languageId: 'veldor', version: 1, text: program } });
  const { diagnostics } = await shown;
  const missing = diagnostics.find((d) => d.code === 'undefined-label');
  assert.ok(missing, JSON.stringify(diagnostics));
  assert.equal(missing.source, 'VELDOR-check');
  assert.deepEqual(missing.range, { start: { line: 3, character: 7 }, end: { line: 3, character: 14 } });

  const edit = await connection.sendRequest('textDocument/rename',
    { textDocument: { uri }, position: { line: 2, character: 10 }, newName: 'AGAIN' });
  const edits = (edit.changes[uri]).map((e) => [e.range.start.line, e.range.start.character, e.newText]);
  assert.deepEqual(edits.sort(), [[1, 9, 'AGAIN'], [2, 9, 'AGAIN']]);

  // A rename the converter could not store is refused with the reason.
  await assert.rejects(connection.sendRequest('textDocument/rename',
    { textDocument: { uri }, position: { line: 1, character: 9 }, newName: 'MAIN' }));
  await connection.sendRequest('shutdown');
  connection.sendNotification('exit');
  connection.dispose();
});

test('the main function name given in the initialization options is the server\'s: a jump to it is no undefined label', async () => {
  const { connection, nextDiagnostics } = await connect({ mainFunctionName: 'MISSING' });
  const shown = nextDiagnostics(uri);
  connection.sendNotification('textDocument/didOpen',
    { textDocument: { uri, languageId: 'veldor', version: 1, text: program } });
  const { diagnostics } = await shown;
  assert.deepEqual(diagnostics.filter((d) => d.code === 'undefined-label'), []);
  connection.dispose();
});

// The command's run on `file` with the main function `name`: status,
// standard output, the output's bytes (null where it wrote none).
function command(file, name) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'veldor-engine-'));
  try {
    const out = path.join(folder, 'program.out');
    const run = spawnSync(veldor, [file, out, name], { timeout: 30_000 });
    assert.equal(run.error, undefined, `${veldor} did not run`);
    return { status: run.status, stdout: run.stdout.toString('utf8'),
      output: fs.existsSync(out) ? fs.readFileSync(out) : null };
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

test('Convert writes the bytes of the command on every example, and its messages', async () => {
  const engine = makeEngine();
  const files = fs.readdirSync(examples).filter((f) => f.endsWith('.txt'));
  assert.ok(files.length >= 3);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'veldor-cases-'));
  // Beside the examples, a warning (a label inside a program object) and
  // a premature end, with a name other than MAIN.
  const cases = files.map((f) => [path.join(examples.pathname, f), 'MAIN']);
  fs.writeFileSync(path.join(folder, 'nested.txt'), '\\<< 1 \\<< GLABEL IN \\>> GOTOGL IN \\>>\r\n');
  fs.writeFileSync(path.join(folder, 'premature.txt'), '\\<< 1 GOTOGL');
  cases.push([path.join(folder, 'nested.txt'), 'START'], [path.join(folder, 'premature.txt'), 'START']);
  try {
    for (const [file, name] of cases) {
      const want = command(file, name);
      const got = await convertProgram(engine, new Uint8Array(fs.readFileSync(file)), name);
      assert.equal(got.status, want.status, file);
      assert.equal(got.messages, want.stdout, file);
      assert.deepEqual(got.output === null ? null : Buffer.from(got.output), want.output, file);
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test('Convert names the output beside the program after it', () => {
  for (const [program, output] of [
    ['/p/sum.txt', '/p/sum.out'],
    ['/p/programs/menu.TXT', '/p/programs/menu.out'],
    ['/p/noextension', '/p/noextension.out'],
    ['/p/two.dots.txt', '/p/two.dots.out'],
    ['/p/.hidden', '/p/.hidden.out'],
    ['/p/already.out', '/p/already.out'],  // the program itself: Convert asks where instead
  ]) assert.equal(outputPathBeside(program), output, program);
});
