// The extension's problem matcher ($veldor) against the checker's report:
// VELDOR-check (from the PATH) run on the example with mistakes gives
// lines the matcher's pattern takes whole, each at its file, line,
// column, severity, text and kind; a premature end is an error.
//
//   PATH=build:$PATH node --test test/problem_matcher_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';

const here = new URL('..', import.meta.url);
const manifest = JSON.parse(fs.readFileSync(new URL('package.json', here)));
const [matcher] = manifest.contributes.problemMatchers;
const pattern = new RegExp(matcher.pattern.regexp);

// The report of VELDOR-check on `file` (in `folder`), as lines.
function report(folder, file) {
  const run = spawnSync('VELDOR-check', [file, 'MAIN'], { cwd: folder, encoding: 'utf8', timeout: 30000 });
  assert.equal(run.error, undefined, 'VELDOR-check did not run: is it on the PATH?');
  assert.equal(run.status, 1, run.stderr);
  return run.stdout.split('\n').filter(Boolean);
}

// Each line as the matcher reads it.
function matched(line) {
  const m = pattern.exec(line);
  assert.ok(m, `the matcher misses ${line}`);
  const p = matcher.pattern;
  return [m[p.file], Number(m[p.line]), Number(m[p.column]), m[p.severity], m[p.code]];
}

test('the matcher reads every finding of the checker with its place, severity and kind', () => {
  const examples = new URL('../../examples/', here).pathname;
  assert.deepEqual(report(examples, 'countdown.txt').map(matched), [
    ['countdown.txt', 6, 24, 'warning', 'undefined-label'],
    ['countdown.txt', 7, 14, 'warning', 'not-top-level'],
    ['countdown.txt', 8, 8, 'warning', 'duplicate-label'],
  ]);
});

test('the matcher reads an error, and a file name with a colon and a space', () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'veldor-matcher-'));
  try {
    fs.writeFileSync(path.join(folder, 'a: b.txt'), '\\<< 1 \\>> GLABEL');
    assert.deepEqual(report(folder, 'a: b.txt').map(matched), [['a: b.txt', 1, 11, 'error', 'premature-end']]);
  } finally {
    fs.rmSync(folder, { recursive: true });
  }
});

test('the matcher is contributed as $veldor, the checker as its source', () => {
  assert.equal(matcher.name, 'veldor');
  assert.equal(matcher.source, 'VELDOR-check');
  assert.equal(matcher.owner, 'veldor');
});
