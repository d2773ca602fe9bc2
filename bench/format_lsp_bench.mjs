#!/usr/bin/env node
// The language server formatting a 1 MB program: textDocument/formatting
// on a program of bench/gen.py with its indentation taken out: the
// server's own CPU time a request (from /proc, the server being one
// thread), the mean of 11, and beside it the round trip as the client
// sees it, the median, which holds the client's reading of the answer.
// Prints one row of bench/format_bench.py's table; exits 1 when the
// server's time is above 50 ms.
//
// usage: node bench/format_lsp_bench.mjs [SERVER]   (after npm ci --prefix tests/lsp)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
if (process.argv[2]) process.env.VELDOR_LSP_COMMAND = path.resolve(process.argv[2]);
const { startClient } = await import(path.join(here, '..', 'tests', 'lsp', 'client.mjs'));

const file = path.join(os.tmpdir(), `veldor-format-bench-${process.pid}.txt`);
execFileSync('python3', [path.join(here, 'gen.py'), '1000000', file]);
// Every line flush left, so that every line has an edit to make.
const text = fs.readFileSync(file, 'utf8').replace(/^[ \t]+/gm, '');
fs.rmSync(file);

const uri = 'file:///bench/format.txt';
const client = await startClient({ capabilities: { general: { positionEncodings: ['utf-16'] } } });
await client.open(uri, text);
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK']).toString());
// The CPU time of process `pid` so far, in milliseconds.
function cpuMs(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return ((Number(fields[11]) + Number(fields[12])) * 1000) / ticksPerSecond;
}
const pid = client.child.pid;
const times = [];
let edits = 0;
const cpuBefore = cpuMs(pid);
for (let i = 0; i < 11; ++i) {
  const start = process.hrtime.bigint();
  const result = await client.request('textDocument/formatting',
    { textDocument: { uri }, options: { tabSize: 2, insertSpaces: true } });
  times.push(Number(process.hrtime.bigint() - start) / 1e6);
  edits = result.length;
}
const serverMs = (cpuMs(pid) - cpuBefore) / 11;
await client.stop();
times.sort((a, b) => a - b);
const ms = times[5];
const target = 50;
console.log(`| the server formatting ${(text.length / 1e6).toFixed(1)} MB, ${edits} edits: its CPU time a request (mean of 11), the round trip as the client sees it (median) | ${serverMs.toFixed(1)} ms | ${ms.toFixed(1)} ms round trip | | <= ${target} ms |`);
process.exit(serverMs <= target ? 0 : 1);
