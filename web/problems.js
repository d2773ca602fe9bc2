// The rows of the Problems list, made from the engine's data and never
// from a console's text: the findings and the converter's warnings that
// the analysis gives (entry_analyse.cc), and the message of the failure
// that ended a conversion, from the commands' tables. Each row is { line,
// column, text, kind, source, severity? }; line 0 is a row with no
// position.
import { KIND, READ_TO_END, STATUS, STOPPED_READING } from './commands.js';
import { bytesToText, decodeBytes } from './text.js';

// The engine's tables (veldor_tables) as the page looks them up: each
// command's messages by status.
export function messageTables(tables) {
  const byStatus = (rows) => new Map(rows.map((row) => [row.status, row.message]));
  return { convert: byStatus(tables.convert), check: byStatus(tables.check) };
}

// The bytes of a string of the analysis, which holds one character per
// byte.
function bytesOf(string) {
  return Uint8Array.from(string, (c) => c.charCodeAt(0));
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
    kind: result.status === STATUS.prematureEnd ? KIND.prematureEnd : 'error' }];
}

// The checker's findings, each at its token.
function findingRows(findings) {
  return findings.map((f) => ({ line: f.at.line, column: f.at.column, text: bytesToText(bytesOf(f.text)),
    kind: f.kind, source: 'check', severity: f.severity }));
}

// The converter's warnings, each at its label's name, their texts decoded
// as the console that holds them is shown: as UTF-8 where all of them
// are, else one character per byte.
function warningRows(warnings) {
  const { utf8 } = decodeBytes(bytesOf(warnings.map((w) => w.text).join('')));
  return warnings.map((w) => ({ line: w.at.line, column: w.at.column, text: bytesToText(bytesOf(w.text), utf8),
    kind: KIND.notTopLevel, source: 'convert' }));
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

// The rows of an analysis (what veldor_analyse gives, or { exited }
// where it ended the process): its findings, or a row saying why there
// are none where it stopped short; the converter's warnings; then the
// conversion's rows `conversionRows` (left as they are), its premature
// end placed at the finding of it.
export function analysisProblems(analysis, conversionRows, messages) {
  const ended = analysis.status === READ_TO_END;
  const rows = ended ? findingRows(analysis.findings) : [stoppedRow(analysis, messages)];
  if (analysis.warnings) rows.push(...warningRows(analysis.warnings));
  const prematureEnd = ended && analysis.findings.find((f) => f.kind === KIND.prematureEnd);
  for (const row of conversionRows) {
    const placed = { ...row };
    if (row.kind === KIND.prematureEnd && prematureEnd) {
      placed.line = prematureEnd.at.line;
      placed.column = prematureEnd.at.column;
    }
    rows.push(placed);
  }
  return rows;
}

// All rows in the order of the program: by position, those with none at
// the end, the converter's row after the checker's at the same place.
export function sortRows(rows) {
  const key = (r) => [r.line || Infinity, r.column, r.source === 'check' ? 0 : 1];
  return rows
    .map((row, i) => ({ row, i, k: key(row) }))
    .sort((a, b) => a.k[0] - b.k[0] || a.k[1] - b.k[1] || a.k[2] - b.k[2] || a.i - b.i)
    .map((x) => x.row);
}
