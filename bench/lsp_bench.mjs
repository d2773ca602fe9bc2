#!/usr/bin/env node
// The language server's speed and memory, as an editor meets them:
// one keystroke's change to an open program, answered with its
// diagnostics, and what the server holds for the programs it has open.
//
// usage: node bench/lsp_bench.mjs [SERVER]   (after npm ci --prefix tests/lsp)
//
// Programs of 10 kB and 1 MB come from bench/gen.py. Each is opened, then
// typed into: a character inserted, then removed again, in its middle,
// each change sent as the editor sends it (incremental) and its
// diagnostics awaited before the next. The server's own time is its CPU
// time over the keystrokes (from /proc, the server being one thread),
// divided by their count; the round trip as the client sees it is shown
// beside it. Memory is the server's resident size with the programs open
// less its size with none. Prints a table for the README and exits 1
// when a target is missed: 2 ms a keystroke at 10 kB, 16 ms (one frame)
// at 1 MB, memory at most 4 times the programs' size.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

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

// A program of about `size` bytes, as bench/gen.py writes it.
function program(size) {
  const file = path.join(os.tmpdir(), `veldor-lsp-bench-${process.pid}-${size}.txt`);
  execFileSync('python3', [path.join(here, 'gen.py'), String(size), file]);
  const text = fs.readFileSync(file, 'utf8');
  fs.rmSync(file);
  return text;
}

const cases = [
  { name: '10 kB', size: 10_000, keystrokes: 400, targetMs: 2 },
  { name: '1 MB', size: 1_000_000, keystrokes: 100, targetMs: 16 },
];
const rows = [];
let missed = false;
const client = await startClient({ capabilities: { general: { positionEncodings: ['utf-16'] } } });
const pid = client.child.pid;
const empty = residentKiB(pid);
let openBytes = 0;
for (const c of cases) {
  const text = program(c.size);
  const uri = `file:///bench/${c.size}.txt`;
  const opened = await client.open(uri, text);
  openBytes += Buffer.byteLength(text);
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
  const within = serverMs <= c.targetMs;
  missed ||= !within;
  rows.push(`| one keystroke, ${c.name} program (${Buffer.byteLength(text)} bytes, ` +
    `${opened.diagnostics.length} diagnostics), mean of ${c.keystrokes} | ` +
    `${serverMs.toFixed(2)} ms | ${median.toFixed(2)} ms | ` +
    `${within ? 'within' : 'MISSED'} | <= ${c.targetMs} ms |`);
}
const heldKiB = residentKiB(pid) - empty;
const ratio = (heldKiB * 1024) / openBytes;
const memoryWithin = ratio <= 4;
missed ||= !memoryWithin;
rows.push(`| resident memory for the open programs (${openBytes} bytes) | ` +
  `${heldKiB} KiB | | ${ratio.toFixed(1)} x their size | <= 4 x |`);
await client.stop();

console.log('| Measure | Server time | Round trip (median) | Result | Target |');
console.log('|---|---|---|---|---|');
for (const row of rows) console.log(row);
process.exit(missed ? 1 : 0);
