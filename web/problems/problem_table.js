// The Problems as one table of columns, in the order of the program:
// tens of thousands of rows cost a few arrays, not an object each, and a
// worker hands them over without copying (packRows in engine.js makes
// them from the analysis). The columns and the order of the rows are
// the worker's and the page's alike (shared_script.js). Row i is at line[i], column[i] (1-based
// bytes; line 0 is a row with no position, sorted last), its token from
// byte offset[i] to end[i], of kind kinds[kind[i]], an error where
// error[i], the checker's, the converter's or both's by converter[i] (0,
// 1 or 2), its text text.slice(textStart[i], textStart[i + 1]): for both,
// the finding's text, a line feed, and the warning's.

import { PROBLEM_SOURCES, compareProblemPlaces, problemColumns } from '../engine/shared.js';

// A table of no rows.
export function emptyTable() {
  return tableOf([]);
}

// Who found a row, as the table keeps it, by its source.
const sourceCode = (source) => Math.max(PROBLEM_SOURCES.indexOf(source), 0);

// A table of `rows`, each { line, column, offset?, end?, kind, text,
// severity?, source ('check', 'convert' or 'both') }, sorted (stably) by
// position.
export function tableOf(rows) {
  const sorted = rows.map((row, i) => ({ row, i })).sort((x, y) =>
    compareProblemPlaces(x.row.line, x.row.column, sourceCode(x.row.source),
      y.row.line, y.row.column, sourceCode(y.row.source)) || x.i - y.i).map((x) => x.row);
  const table = problemColumns(sorted.length);
  const kinds = new Map();
  let text = '';
  sorted.forEach((row, i) => {
    if (!kinds.has(row.kind)) {
      kinds.set(row.kind, table.kinds.length);
      table.kinds.push(row.kind);
    }
    table.line[i] = row.line;
    table.column[i] = row.column;
    table.offset[i] = row.offset ?? -1;
    table.end[i] = row.end ?? -1;
    table.kind[i] = kinds.get(row.kind);
    table.error[i] = row.severity === 'error' ? 1 : 0;
    table.converter[i] = sourceCode(row.source);
    text += row.text;
    table.textStart[i + 1] = text.length;
  });
  table.text = text;
  return table;
}

// Row `i` of `table` as an object { line, column, offset, end, kind,
// severity, source, text }; offset -1 where the row has no token.
export function rowAt(table, i) {
  return {
    line: table.line[i], column: table.column[i], offset: table.offset[i], end: table.end[i],
    kind: table.kinds[table.kind[i]], severity: table.error[i] ? 'error' : 'warning',
    source: PROBLEM_SOURCES[table.converter[i]],
    text: table.text.slice(table.textStart[i], table.textStart[i + 1]),
  };
}

// Every row of `table`, as objects.
export function allRows(table) {
  return Array.from({ length: table.count }, (_, i) => rowAt(table, i));
}

// `table` with `rows` (objects, as tableOf takes them; a few) put in at
// their places: each after the rows at the same place from the same
// source.
export function withRows(table, rows) {
  if (rows.length === 0) return table;
  const extra = tableOf(rows);
  const merged = problemColumns(table.count + extra.count);
  merged.kinds = [...table.kinds];
  const kindOf = extra.kinds.map((kind) => {
    if (!merged.kinds.includes(kind)) merged.kinds.push(kind);
    return merged.kinds.indexOf(kind);
  });
  const texts = [];
  let length = 0;
  let a = 0;
  let b = 0;
  for (let i = 0; i < merged.count; i++) {
    const fromTable = b >= extra.count || (a < table.count && compareProblemPlaces(table.line[a], table.column[a],
      table.converter[a], extra.line[b], extra.column[b], extra.converter[b]) <= 0);
    const [from, j] = fromTable ? [table, a++] : [extra, b++];
    for (const column of ['line', 'column', 'offset', 'end', 'error', 'converter']) merged[column][i] = from[column][j];
    merged.kind[i] = fromTable ? from.kind[j] : kindOf[from.kind[j]];
    const text = from.text.slice(from.textStart[j], from.textStart[j + 1]);
    texts.push(text);
    length += text.length;
    merged.textStart[i + 1] = length;
  }
  merged.text = texts.join('');
  return merged;
}

// How many rows `table` holds in all, of each severity, and of each kind
// (a Map in the order the kinds come first); counted once a table.
export function countRows(table) {
  if (!table.counts) table.counts = count(table);
  return table.counts;
}

// The counts of countRows, counted.
function count(table) {
  const byKind = new Map(table.kinds.map((kind) => [kind, 0]));
  const perKind = new Uint32Array(table.kinds.length);
  let errors = 0;
  for (let i = 0; i < table.count; i++) {
    perKind[table.kind[i]]++;
    errors += table.error[i];
  }
  table.kinds.forEach((kind, k) => byKind.set(kind, perKind[k]));
  return { total: table.count, errors, warnings: table.count - errors, byKind };
}

// The rows of `table` to show, in order: all of them (null) when `kind`
// is null, else the indices of the rows of that kind.
export function rowsOfKind(table, kind) {
  if (kind === null) return null;
  const k = table.kinds.indexOf(kind);
  const shown = [];
  for (let i = 0; i < table.count; i++) if (table.kind[i] === k) shown.push(i);
  return Uint32Array.from(shown);
}

// The place in `order` (the indices of the rows shown, null for all of
// them) of the first row at or after `line` and `column` (after, where
// `after`); order's length when there is none. Rows with no position
// count as after everything.
export function placeOf(table, order, line, column, after = false) {
  const count = order ? order.length : table.count;
  let low = 0;
  let high = count;
  while (low < high) {
    const middle = (low + high) >> 1;
    const i = order ? order[middle] : middle;
    const c = compareProblemPlaces(table.line[i], table.column[i], 0, line, column, 0);
    if (c < 0 || (after && c === 0)) low = middle + 1;
    else high = middle;
  }
  return low;
}
