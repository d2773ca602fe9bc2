// The rows of the Problems list made from the engine's data: the
// analysis' findings and warnings packed by the engine (engine.js), the
// message of a conversion's failure from the tables, the two placed
// together in the order of the program. The fixtures are the engine's own
// answers (veldor_analyse, veldor_tables), cut short.
//
//   node --test problems_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { analysisProblems, conversionProblems, messageTables } from './problems.js';
import { allRows, countRows, placeOf, rowsOfKind, tableOf } from './problem_table.js';

// The engine's own packing of an analysis, from engine.js behind what it
// shares with the page, as the page runs it (the Emscripten module is
// made only when a run asks for it).
const engineText = ['shared_script.js', 'engine.js']
  .map((file) => fs.readFileSync(new URL(`../engine/${file}`, import.meta.url), 'utf8')).join('\n');
const { packRows } = new Function('inWorker', engineText)(false);

// An analysis as the engine hands it to the page: its rows packed.
const packed = (json) => ({ ...json, rows: packRows(json.findings, json.warnings) });

const MESSAGES = messageTables(JSON.parse(`{
  "convert": [{"status":4,"message":"Premature end of file!"},{"status":6,"message":"Failed to write output file!\\u000a"},
    {"status":8,"message":"Token too long!\\u000a"}],
  "check": [{"status":4,"message":"Failed to read input file!\\u000a"},{"status":5,"message":"Token too long!\\u000a"},
    {"status":6,"message":"Out of memory!\\u000a"}],
  "kinds": [], "warning": ["Warning!  Label definiton \\"", "\\" not in top level!"]}`));

// A row as the list shows it: "LINE:COLUMN TEXT [KIND] SOURCE", 0:0 for
// a row with no position.
const shown = (table) => (Array.isArray(table) ? table : allRows(table))
  .map((r) => `${r.line}:${r.column} ${r.text} [${r.kind}] ${r.source}`);
const NOT_TOP = "is not at the program's top level (nesting count 2, not 1): its segment break cuts " +
  'through the program around it, and VELDOR warns; define labels right inside the outer \\<<';

// "\<<\r\n\<< GLABEL B \>> GOTOGL C \>>"
const CR_LF = packed(JSON.parse(`{"status":"ended","prematureEnd":false,"findings":[
  {"kind":"not-top-level","severity":"warning","text":"label B ${NOT_TOP.replace(/\\/g, '\\\\')}","at":{"line":2,"column":12,"offset":16,"end":17}},
  {"kind":"undefined-label","severity":"warning","text":"no label C in this file","at":{"line":2,"column":25,"offset":29,"end":30}}],
  "warnings":[{"kind":"not-top-level","text":"Warning!  Label definiton \\"B\\" not in top level!","at":{"line":2,"column":12,"offset":16,"end":17}}],
  "labels":[],"jumps":[],"segments":[]}`));

// "\<< \<< GLABEL A \>> GOTOGL", converted with status 4.
const PREMATURE = packed(JSON.parse(`{"status":"ended","prematureEnd":true,"findings":[
  {"kind":"not-top-level","severity":"warning","text":"label A is not at the top level","at":{"line":1,"column":16,"offset":15,"end":16}},
  {"kind":"premature-end","severity":"warning","text":"GOTOGL has no name behind it","at":{"line":1,"column":22,"offset":21,"end":27}}],
  "warnings":[{"kind":"not-top-level","text":"Warning!  Label definiton \\"A\\" not in top level!","at":{"line":1,"column":16,"offset":15,"end":16}}],
  "labels":[],"jumps":[],"segments":[]}`));

// The engine's warnings of labels named by `names`, each a string of one
// character per byte.
const withWarnings = (...names) => packed({ status: 'ended', findings: [], warnings: names.map((name, i) => (
  { kind: 'not-top-level', text: `Warning!  Label definiton "${name}" not in top level!`,
    at: { line: 1, column: 10 * i + 1, offset: 10 * i, end: 10 * i + 1 } })) });

const rowsOf = (analysis, conversionRows = []) => allRows(analysisProblems(analysis, conversionRows, MESSAGES));

test('findings are the checker\'s rows and warnings the converter\'s, in the order of the program; one of a kind at one place is one row of both', () => {
  assert.deepEqual(shown(rowsOf(CR_LF)), [
    `2:12 label B ${NOT_TOP}\nWarning!  Label definiton "B" not in top level! [not-top-level] both`,
    '2:25 no label C in this file [undefined-label] check',
  ]);
  assert.deepEqual(rowsOf(CR_LF).map((r) => [r.severity, r.offset, r.end]),
    [['warning', 16, 17], ['warning', 29, 30]]);
  // Of another kind, or at another place, they stay two rows.
  const at = (column) => ({ line: 1, column, offset: column - 1, end: column });
  const finding = { kind: 'undefined-label', severity: 'warning', text: 'no label A', at: at(1) };
  const warning = (column) => ({ kind: 'not-top-level', text: 'Warning!', at: at(column) });
  assert.deepEqual(allRows(packRows([finding], [warning(1)])).map((r) => r.source), ['check', 'convert']);
  assert.deepEqual(allRows(packRows([{ ...finding, kind: 'not-top-level' }], [warning(2)])).map((r) => r.source),
    ['check', 'convert']);
  const both = packRows([{ ...finding, kind: 'not-top-level' }], [warning(1)]);
  assert.deepEqual([both.count, both.line.length, both.textStart.length], [1, 1, 2]);
});

test('a warning\'s text is decoded as the console that holds it: UTF-8 where every warning is, else a character per byte', () => {
  const text = (analysis) => rowsOf(analysis).map((r) => r.text);
  // ÉTAPE in UTF-8, and a name of bytes 00 E9 FF.
  assert.deepEqual(text(withWarnings('\u00c3\u0089TAPE', 'B')),
    ['Warning!  Label definiton "ÉTAPE" not in top level!', 'Warning!  Label definiton "B" not in top level!']);
  assert.deepEqual(text(withWarnings('\u00c3\u0089TAPE', 'N\u0000\u00e9\u00ff')), [
    'Warning!  Label definiton "\u00c3\u0089TAPE" not in top level!',
    'Warning!  Label definiton "N\u0000\u00e9\u00ff" not in top level!',
  ]);
  // A finding's text is read as UTF-8 on its own.
  const finding = (text) => ({ kind: 'undefined-label', severity: 'warning', text, at: { line: 1, column: 1, offset: 0, end: 1 } });
  assert.deepEqual(allRows(packRows([finding('no label \u00c3\u0089T'), finding('no label \u00e9')], [])).map((r) => r.text),
    ['no label ÉT', 'no label \u00e9']);
});

test('a failed conversion is a row of the converter\'s with its message from the tables; a premature end is placed at its finding', () => {
  const premature = conversionProblems({ status: 4 }, MESSAGES);
  assert.deepEqual(shown(premature), ['0:0 Premature end of file! [premature-end] convert']);
  assert.equal(premature[0].severity, 'error');
  assert.deepEqual(shown(rowsOf(PREMATURE, premature)), [
    '1:16 label A is not at the top level\nWarning!  Label definiton "A" not in top level! [not-top-level] both',
    '1:22 GOTOGL has no name behind it [premature-end] check',
    '1:22 Premature end of file! [premature-end] convert',
  ]);
  assert.deepEqual(rowsOf(PREMATURE, premature).map((r) => [r.offset, r.end]).at(-1), [21, 27]);
  // A premature end the only finding keeps its place.
  const only = packed({ status: 'ended', prematureEnd: true, warnings: [], findings: [{ kind: 'premature-end',
    severity: 'warning', text: 'GLABEL has no name behind it', at: { line: 3, column: 5, offset: 12, end: 18 } }] });
  assert.deepEqual(shown(rowsOf(only, premature)), ['3:5 GLABEL has no name behind it [premature-end] check',
    '3:5 Premature end of file! [premature-end] convert']);
  assert.deepEqual(rowsOf(only, premature).map((r) => [r.offset, r.end]), [[12, 18], [12, 18]]);
  assert.equal(premature[0].line, 0, 'the conversion\'s own row was changed');
  // Any other failure keeps no position, at the end; a conversion, or a
  // page with no tables, gives no row.
  const failed = conversionProblems({ status: 6 }, MESSAGES);
  assert.deepEqual(shown(rowsOf(CR_LF, failed)).at(-1), '0:0 Failed to write output file! [error] convert');
  assert.deepEqual(conversionProblems({ status: 0 }, MESSAGES), []);
  assert.deepEqual(conversionProblems({ status: 8 }, null), []);
});

test('an analysis that stopped short says why, as the checker does, in place of its findings', () => {
  const tooLong = { ...PREMATURE, status: 'token-too-long' };
  const rows = rowsOf(tooLong, conversionProblems({ status: 8 }, MESSAGES));
  assert.deepEqual(shown(rows), [
    '1:16 Warning!  Label definiton "A" not in top level! [not-top-level] convert',
    '0:0 The checker stopped: Token too long! [checker] check',
    '0:0 Token too long! [error] convert',
  ]);
  assert.equal(rows[1].severity, 'error');
  const stopped = (analysis) => rowsOf(analysis).map((r) => r.text);
  assert.deepEqual(stopped(packed({ status: 'read-failed', findings: [], warnings: [] })),
    ['The checker stopped: Failed to read input file!']);
  assert.deepEqual(stopped({ exited: 6 }), ['The checker stopped: Out of memory!']);
  assert.deepEqual(stopped({ exited: 1 }), ['The checker stopped: status 1']);
});

test('a table is sorted by position, those without last, the checker\'s first at one place; counted and found by kind and place', () => {
  const row = (line, column, source, text, kind = 'k', severity = 'warning') => ({ line, column, source, text, kind, severity });
  const table = tableOf([row(0, 0, 'check', 'a'), row(3, 1, 'convert', 'b'), row(3, 1, 'check', 'c', 'x', 'error'),
    row(1, 9, 'check', 'd'), row(0, 0, 'convert', 'e'), row(3, 1, 'check', 'f'), row(1, 2, 'convert', 'g', 'x')]);
  assert.deepEqual(allRows(table).map((r) => r.text), ['g', 'd', 'c', 'f', 'b', 'a', 'e']);
  const counts = countRows(table);
  assert.deepEqual([counts.total, counts.errors, counts.warnings, [...counts.byKind]], [7, 1, 6, [['x', 2], ['k', 5]]]);
  const ofX = rowsOfKind(table, 'x');
  assert.deepEqual([...ofX], [0, 2]);
  assert.equal(rowsOfKind(table, null), null);
  // The first row at or after a place, of all rows or of those shown.
  assert.equal(placeOf(table, null, 1, 5), 1);
  assert.equal(placeOf(table, null, 3, 1), 2);
  assert.equal(placeOf(table, null, 3, 1, true), 5);
  assert.equal(placeOf(table, null, 9, 1), 5);
  assert.equal(placeOf(table, ofX, 1, 3), 1);
  assert.equal(placeOf(table, ofX, 3, 1, true), 2);
});
