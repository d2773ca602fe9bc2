// The rows of the Problems list made from the engine's results: the
// converter's console read into its messages, the checker's report into
// its findings, the two placed together and sorted.
//
//   node --test problems_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { checkProblems, conversionProblems, sortRows } from './problems.js';

const bytes = (text) => new TextEncoder().encode(text);
const converted = (status, said) => ({ status, stdout: bytes(said) });
const checked = (status, report, stderr = '') => ({ status, stdout: bytes(report), stderr: bytes(stderr) });
const warning = (label) => `Warning!  Label definiton "${label}" not in top level!`;
// A row's text and kind, "TEXT [KIND]".
const shown = (rows) => rows.map((r) => `${r.text} [${r.kind}]`);

test('each warning is a row of its own, though the command prints them run together', () => {
  const rows = conversionProblems(converted(0, warning('A') + warning('B')));
  assert.deepEqual(shown(rows), [`${warning('A')} [not-top-level]`, `${warning('B')} [not-top-level]`]);
  assert.deepEqual(rows.map((r) => r.label), ['A', 'B']);
  assert.ok(rows.every((r) => r.line === 0 && r.source === 'convert'));
});

test('a label name that holds the warning\'s end text, in a string, stays whole', () => {
  const label = 'X" not in top level!Y"';  // from GLABEL X" not in top level!Y"
  const rows = conversionProblems(converted(0, warning(label) + warning('B')));
  assert.deepEqual(rows.map((r) => r.label), [label, 'B']);
  const last = conversionProblems(converted(4, warning(label) + 'Premature end of file!'));
  assert.deepEqual(last.map((r) => r.kind), ['not-top-level', 'premature-end']);
  assert.equal(last[0].label, label);
});

test('the failure that ends a run after warnings is a row of its own, an error', () => {
  const premature = conversionProblems(converted(4, warning('A') + 'Premature end of file!'));
  assert.deepEqual(shown(premature), [`${warning('A')} [not-top-level]`, 'Premature end of file! [premature-end]']);
  assert.equal(premature[1].severity, 'error');
  const tooLong = conversionProblems(converted(8, warning('A') + 'Token too long!\n'));
  assert.deepEqual(shown(tooLong), [`${warning('A')} [not-top-level]`, 'Token too long! [error]']);
  // Any other text is one row; beside a complete output, a warning.
  const other = conversionProblems(converted(0, 'Something else\n'));
  assert.deepEqual(other.map((r) => [r.text, r.kind, r.severity]), [['Something else', 'message', 'warning']]);
  assert.deepEqual(conversionProblems(converted(0, '')), []);
});

test('the checker\'s report lines are findings with their positions; any other line a row without', () => {
  const report = '/in:3:5: warning: label A is defined again (first at line 1) [duplicate-label]\n' +
    'something unexpected\n';
  const rows = checkProblems(checked(1, report), []);
  assert.deepEqual(rows.map((r) => [r.line, r.column, r.text, r.kind, r.source]), [
    [3, 5, 'label A is defined again (first at line 1)', 'duplicate-label', 'check'],
    [0, 0, 'something unexpected', 'checker', 'check'],
  ]);
  assert.deepEqual(checkProblems(checked(0, ''), []), []);
});

test('a check that could not be made says why, as an error row', () => {
  const [row] = checkProblems(checked(5, '', 'Token too long!\n'), []);
  assert.deepEqual([row.text, row.kind, row.severity], ['The checker stopped: Token too long!', 'checker', 'error']);
  const [silent] = checkProblems(checked(6, ''), []);
  assert.equal(silent.text, 'The checker stopped: status 6');
});

test('the converter\'s rows take the positions of the checker\'s findings of their kind, where both found as many', () => {
  const messages = conversionProblems(converted(4, warning('A') + warning('B') + 'Premature end of file!'));
  const report = '/in:2:9: warning: label A is not at the top level [not-top-level]\n' +
    '/in:4:1: warning: label B is not at the top level [not-top-level]\n' +
    '/in:6:3: warning: GOTOGL has no name behind it [premature-end]\n';
  const rows = checkProblems(checked(1, report), messages);
  assert.deepEqual(rows.filter((r) => r.source === 'convert').map((r) => [r.line, r.column, r.kind]),
    [[2, 9, 'not-top-level'], [4, 1, 'not-top-level'], [6, 3, 'premature-end']]);
  assert.ok(messages.every((r) => r.line === 0), 'the conversion\'s own rows were changed');
  // One finding for two warnings: which is which is not known.
  const unsure = checkProblems(checked(1, report.split('\n')[0] + '\n'), messages);
  assert.deepEqual(unsure.filter((r) => r.source === 'convert').map((r) => r.line), [0, 0, 0]);
});

test('rows are sorted by position, those without last, the checker\'s first at one place', () => {
  const row = (line, column, source, text) => ({ line, column, source, text });
  const rows = [row(0, 0, 'check', 'a'), row(3, 1, 'convert', 'b'), row(3, 1, 'check', 'c'),
    row(1, 9, 'check', 'd'), row(0, 0, 'convert', 'e'), row(3, 1, 'check', 'f'), row(1, 2, 'convert', 'g')];
  assert.deepEqual(sortRows(rows).map((r) => r.text), ['g', 'd', 'c', 'f', 'b', 'a', 'e']);
});
