#!/usr/bin/env node
// The language server's speed and memory, as an editor meets them:
// one keystroke's change to an open program, answered with its
// diagnostics; a folding request and one change of many edits, whose
// time must grow with the input, not its square; and what the server
// holds for the programs it has open.
//
// usage: node bench/lsp_bench.mjs [SERVER]   (after npm ci --prefix tests/lsp)
//
// Programs of 10 kB, 1 MB and 10 MB come from bench/gen.py, and one of
// 1 MB with mistakes strewn in (gen.py --mistakes). Each is opened, then
// typed into: a character inserted, then removed again, in its middle,
// each change sent as the editor sends it (incremental) and its
// diagnostics awaited before the next. The server's own time is its CPU
// time over the keystrokes (from /proc, the server being one thread, in
// ticks of 10 ms: the keystrokes are many enough to be measured),
// divided by their count; the round trip as the client sees it is shown
// beside it. Then foldingRange over one long line of nested programs of
// 200 kB and 1.2 MB, and one didChange of 20,000 edits strewn over the
// 1 MB program, and over the same bytes on one line, each timed alone;
// then a keystroke in a 1 MB program checked together with two more of
// 1 MB that the settings list and the server reads from disk (the
// programs' labels named apart, so that none clashes). Memory is the server's resident size
// with the programs open less its size with none. Prints a table for the
// README and exits 1 when a target is missed: a keystroke in 2 ms at
// 10 kB, 1 ms at 1 MB, 16 ms (one frame) at 10 MB and at 1 MB with its
// thousands of findings and among the programs of a workspace; folding in 100 ms at 200 kB and 600 ms at
// 1.2 MB; each 20,000 edits in 1 s; memory at most 4 times the programs'
// size.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
if (process.argv[2]) process.env.VELDOR_LSP_COMMAND = path.resolve(process.argv[2]);
const { startClient } = await import(path.join(here, '..', 'tests', 'lsp', 'client.mjs'));

const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK']).toString());

// The CPU time of process `pid` so far, in milliseconds.
function cpuMs(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return ((Number(fields[11]) + Number(fields[12])) * 1000) / ticksPerSecond;
}

// The resident size of process `pid` now, in KiB.
function residentKiB(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(/VmRSS:\s+(\d+)/.exec(status)[1]);
}

// A program of about `size` bytes, as bench/gen.py writes it, with its
// mistakes where `mistakes` is set.
function program(size, mistakes = false) {
  const file = path.join(os.tmpdir(), `veldor-lsp-bench-${process.pid}-${size}.txt`);
  const args = [path.join(here, 'gen.py'), String(size), file];
  if (mistakes) args.push('--mistakes');
  execFileSync('python3', args);
  const text = fs.readFileSync(file, 'utf8');
  fs.rmSync(file);
  return text;
}

const cases = [
  { name: '10 kB', size: 10_000, keystrokes: 2000, targetMs: 2 },
  { name: '1 MB', size: 1_000_000, keystrokes: 1000, targetMs: 1 },
  { name: '10 MB', size: 10_000_000, keystrokes: 200, targetMs: 16 },
  { name: '1 MB with mistakes', size: 1_000_000, mistakes: true, keystrokes: 200, targetMs: 16 },
];
const rows = [];
let missed = false;
const client = await startClient({ capabilities: { general: { positionEncodings: ['utf-16'] } } });
const pid = client.child.pid;
const empty = residentKiB(pid);
let openBytes = 0;

// A row of the table for `measure`, taking `ms` of the server's time
// against `targetMs`.
function row(measure, ms, roundTrip, targetMs) {
  const within = ms <= targetMs;
  missed ||= !within;
  rows.push(`| ${measure} | ${ms.toFixed(2)} ms | ${roundTrip} | ` +
    `${within ? 'within' : 'MISSED'} | <= ${targetMs} ms |`);
}

// The server's CPU time over `work`, in milliseconds.
async function serverTime(work) {
  const before = cpuMs(pid);
  await work();
  return cpuMs(pid) - before;
}

let oneMegabyte = null;
for (const c of cases) {
  const text = program(c.size, c.mistakes);
  const uri = `file:///bench/${c.size}${c.mistakes ? '-mistakes' : ''}.txt`;
  const opened = await client.open(uri, text);
  openBytes += Buffer.byteLength(text);
  if (c.size === 1_000_000 && !c.mistakes) oneMegabyte = { uri, text };
  const lines = text.split(/\r\n|\r|\n/);
  const line = Math.floor(lines.length / 2);
  const character = Math.floor(lines[line].length / 2);
  const at = { line, character };
  const after = { line, character: character + 1 };
  const roundTrips = [];
  const cpuBefore = cpuMs(pid);
  for (let i = 0; i < c.keystrokes; i++) {
    const change = i % 2 === 0
      ? { range: { start: at, end: at }, text: 'X' }
      : { range: { start: at, end: after }, text: '' };
    const sent = process.hrtime.bigint();
    await client.change(uri, i + 2, [change]);
    roundTrips.push(Number(process.hrtime.bigint() - sent) / 1e6);
  }
  const serverMs = (cpuMs(pid) - cpuBefore) / c.keystrokes;
  roundTrips.sort((a, b) => a - b);
  const median = roundTrips[Math.floor(roundTrips.length / 2)];
  row(`one keystroke, ${c.name} program (${Buffer.byteLength(text)} bytes, ` +
    `${opened.diagnostics.length} diagnostics), mean of ${c.keystrokes}`,
  serverMs, `${median.toFixed(2)} ms`, c.targetMs);
}

// What the programs typed into hold, before the requests below.
const heldKiB = residentKiB(pid) - empty;
const ratio = (heldKiB * 1024) / openBytes;
const memoryWithin = ratio <= 4;
missed ||= !memoryWithin;
const memoryRow = `| resident memory for the open programs (${openBytes} bytes) | ` +
  `${heldKiB} KiB | | ${ratio.toFixed(1)} x their size | <= 4 x |`;

// Folding over one long line of programs nested in each other, closed
// on the next: every fold starts on the first line and ends on the
// second.
for (const [name, depth, targetMs] of [['200 kB', 25_000, 100], ['1.2 MB', 150_000, 600]]) {
  const text = '\\<< '.repeat(depth) + '\n' + '\\>> '.repeat(depth);
  const uri = `file:///bench/nested-${depth}.txt`;
  await client.open(uri, text);
  let folds = 0;
  const ms = await serverTime(async () => {
    folds = (await client.request('textDocument/foldingRange', { textDocument: { uri } })).length;
  });
  row(`foldingRange, one line of ${depth} nested programs (${text.length} bytes, ${folds} folds)`,
    ms, '', targetMs);
  client.connection.sendNotification('textDocument/didClose', { textDocument: { uri } });
}

// One change of 20,000 edits over the 1 MB program, each a character
// inserted on a line of its own, spread from its start to its end.
{
  const { uri, text } = oneMegabyte;
  const lineCount = text.split(/\r\n|\r|\n/).length;
  const edits = [];
  for (let i = 0; i < 20_000; i++) {
    const at = { line: Math.floor((i * lineCount) / 20_000), character: 2 };
    edits.push({ range: { start: at, end: at }, text: 'Y' });
  }
  const ms = await serverTime(() => client.change(uri, 1_000, edits));
  row('one didChange of 20,000 edits on the 1 MB program, with its diagnostics',
    ms, '', 1_000);
}

// The same on one line: the program with its line ends made spaces, each
// edit behind the one before.
{
  const text = oneMegabyte.text.replace(/\r\n/g, '  ');
  const uri = 'file:///bench/one-line.txt';
  await client.open(uri, text);
  const edits = [];
  for (let i = 0; i < 20_000; i++) {
    const at = { line: 0, character: Math.floor((i * text.length) / 20_000) + i };
    edits.push({ range: { start: at, end: at }, text: 'Y' });
  }
  const ms = await serverTime(() => client.change(uri, 2, edits));
  row('one didChange of 20,000 edits on one line of 1 MB, with its diagnostics',
    ms, '', 1_000);
  client.connection.sendNotification('textDocument/didClose', { textDocument: { uri } });
}

// A keystroke in one program of three listed in the workspace folder,
// two of them read from disk: every keystroke judges it among them.
{
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'veldor-lsp-bench-workspace-'));
  const programs = ['A', 'B', 'C'].map((prefix) => {
    fs.writeFileSync(path.join(folder, `${prefix}.txt`),
      oneMegabyte.text.replace(/\bL(\d+)/g, `${prefix}$1`));
    return { file: `${prefix}.txt`, name: prefix };
  });
  const together = await startClient({
    rootUri: pathToFileURL(folder).href, options: { programs } });
  const uri = pathToFileURL(path.join(folder, 'A.txt')).href;
  const text = fs.readFileSync(path.join(folder, 'A.txt'), 'utf8');
  const opened = await together.open(uri, text);
  const lines = text.split(/\r\n|\r|\n/);
  const line = Math.floor(lines.length / 2);
  const character = Math.floor(lines[line].length / 2);
  const at = { line, character };
  const after = { line, character: character + 1 };
  const keystrokes = 500;
  const roundTrips = [];
  const before = cpuMs(together.child.pid);
  for (let i = 0; i < keystrokes; i++) {
    const change = i % 2 === 0
      ? { range: { start: at, end: at }, text: 'X' }
      : { range: { start: at, end: after }, text: '' };
    const sent = process.hrtime.bigint();
    await together.change(uri, i + 2, [change]);
    roundTrips.push(Number(process.hrtime.bigint() - sent) / 1e6);
  }
  const serverMs = (cpuMs(together.child.pid) - before) / keystrokes;
  roundTrips.sort((a, b) => a - b);
  row(`one keystroke, 1 MB program among three of 1 MB in the workspace (${opened.diagnostics.length} ` +
    `diagnostics), mean of ${keystrokes}`, serverMs,
  `${roundTrips[Math.floor(roundTrips.length / 2)].toFixed(2)} ms`, 16);
  await together.stop();
  fs.rmSync(folder, { recursive: true });
}

rows.push(memoryRow);
await client.stop();

console.log('| Measure | Server time | Round trip (median) | Result | Target |');
console.log('|---|---|---|---|---|');
for (const row of rows) console.log(row);
process.exit(missed ? 1 : 0);
