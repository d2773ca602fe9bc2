// The rows of the Problems list, made from the engine's data and never
// from a console's text: the findings and the converter's warnings that
// the analysis gives (entry_analyse.cc, packed by engine.js), and the
// message of the failure that ended a conversion, from the commands'
// tables; all in one table (problem_table.js). A row given as an object
// is { line, column, text, kind, source, severity }; line 0 is a row with
// no position.
import { FINDING_KIND, READ_TO_END, STATUS, STOPPED_READING } from '../engine/statuses.js';
import { allRows, emptyTable, tableOf, withRows } from './problem_table.js';
import { bytesToText } from '../editor/text.js';

// The engine's tables (veldor_tables) as the page looks them up: each
// command's messages by status, and the text of each kind of finding and
// what it means, the meaning's bytes (one character each) read as UTF-8.
export function messageTables(tables) {
  const byStatus = (rows) => new Map(rows.map((row) => [row.status, row.message]));
  const utf8 = (bytes) => bytesToText(Uint8Array.from(bytes, (c) => c.charCodeAt(0)), true);
  return { convert: byStatus(tables.convert), check: byStatus(tables.check),
    kinds: new Map(tables.kinds.map((row) => [row.kind, { text: row.text, meaning: utf8(row.meaning || '') }])) };
}

// A message of the tables as a row shows it: without its line end.
function rowText(message) {
  return message.replace(/\n$/, '');
}

// The rows of a conversion's result { status }: the message of the
// failure that ended it, looked up in `messages`; none where it converted
// (its warnings come with the analysis) or where there is no table.
export function conversionProblems(result, messages) {
  const message = messages ? messages.convert.get(result.status) : undefined;
  if (result.status === STATUS.converted || message === undefined) return [];
  return [{ line: 0, column: 0, text: rowText(message), source: 'convert', severity: 'error',
    kind: result.status === STATUS.prematureEnd ? FINDING_KIND.prematureEnd : 'error' }];
}

// The row saying why the analysis stopped short of the program's end, as
// the checker would: its message for a read that failed, a token too long
// or the process's end (out of memory), from `messages`.
function stoppedRow(analysis, messages) {
  const status = analysis.exited ?? STOPPED_READING.get(analysis.status);
  const message = messages.check.get(status);
  const why = message !== undefined ? rowText(message)
    : analysis.exited !== undefined ? `status ${analysis.exited}` : analysis.status;
  return { line: 0, column: 0, text: `The checker stopped: ${why}`, kind: 'checker', source: 'check',
    severity: 'error' };
}

// The table of an analysis (what the engine's analyse gives, its findings
// and the converter's warnings packed as rows, or { exited } where it
// ended the process): its rows, or, where it stopped short, a row saying
// why in place of the checker's; then the conversion's rows
// `conversionRows` (left as they are), its premature end placed at the
// finding of it.
export function analysisProblems(analysis, conversionRows, messages) {
  const ended = analysis.status === READ_TO_END;
  let table = analysis.rows || emptyTable();
  if (!ended) {
    const warnings = allRows(table).filter((row) => row.source !== 'check').map((row) => (row.source === 'both'
      ? { ...row, source: 'convert', text: row.text.slice(row.text.indexOf('\n') + 1) } : row));
    table = tableOf([stoppedRow(analysis, messages), ...warnings]);
  }
  const premature = table.kinds.indexOf(FINDING_KIND.prematureEnd);
  let at = -1;
  for (let i = 0; ended && premature >= 0 && i < table.count && at < 0; i++)
    if (table.kind[i] === premature && !table.converter[i]) at = i;
  return withRows(table, conversionRows.map((row) => (row.kind === FINDING_KIND.prematureEnd && at >= 0
    ? { ...row, line: table.line[at], column: table.column[at], offset: table.offset[at], end: table.end[at] }
    : row)));
}
