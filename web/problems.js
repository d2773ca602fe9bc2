// The rows of the Problems list: the checker's findings, read from its
// report lines, and the converter's own messages, one row each.

// A report line of the checker for the input /in:
//   /in:LINE:COLUMN: SEVERITY: TEXT [KIND]
// the severity "error" for a premature end, "warning" for the others.
const REPORT_LINE = /^\/in:(\d+):(\d+): (warning|error): (.*) \[([a-z-]+)\]$/;

// The converter's warning, which it prints with no line end, so that two
// run together; a label name may hold any byte but whitespace.
const WARNING_START = 'Warning!  Label definiton "';
const WARNING_END = '" not in top level!';

// The messages of the failures that can end a run after warnings.
const FAILURES = ['Premature end of file!', 'Failed to write output file!\n',
  'Failed to read input file!\n', 'Token too long!\n', 'Out of memory!\n'];

// The checker's findings from its standard output `report`, each
// { line, column, text, kind, source, severity }; a line that is no
// finding (none should be) becomes a row of its own, with no position.
export function parseCheckReport(report) {
  const rows = [];
  for (const line of report.split('\n')) {
    if (line === '') continue;
    const m = REPORT_LINE.exec(line);
    if (m) rows.push({ line: +m[1], column: +m[2], text: m[4], kind: m[5], source: 'check', severity: m[3] });
    else rows.push({ line: 0, column: 0, text: line, kind: 'checker', source: 'check' });
  }
  return rows;
}

// The converter's messages `said` (its console text) after a run that
// ended with `status`: each warning a row, then the message of a failure.
// The rows have no position; see placeMessages.
export function parseMessages(said, status) {
  const rows = [];
  let at = 0;
  while (said.startsWith(WARNING_START, at)) {
    // The warning ends at the first end text that the next warning, a
    // failure's message or the end of the console follows.
    let end = said.indexOf(WARNING_END, at + WARNING_START.length);
    while (end >= 0) {
      const after = end + WARNING_END.length;
      if (after === said.length || said.startsWith(WARNING_START, after) ||
          FAILURES.some((f) => f.length === said.length - after && said.startsWith(f, after))) break;
      end = said.indexOf(WARNING_END, end + 1);
    }
    if (end < 0) break;
    const after = end + WARNING_END.length;
    rows.push({ line: 0, column: 0, text: said.slice(at, after), kind: 'not-top-level',
      label: said.slice(at + WARNING_START.length, end), source: 'convert' });
    at = after;
  }
  const rest = said.slice(at).replace(/\n$/, '');
  if (rest !== '') {
    rows.push({ line: 0, column: 0, text: rest, source: 'convert',
      kind: status === 4 ? 'premature-end' : status === 0 ? 'message' : 'error',
      severity: status === 0 ? 'warning' : 'error' });
  }
  return rows;
}

// Gives the converter's rows the positions of the checker's findings of
// the same kind, in order, where both found as many: the two then speak
// of the same places.
export function placeMessages(messages, findings) {
  for (const kind of ['not-top-level', 'premature-end']) {
    const mine = messages.filter((r) => r.kind === kind);
    const theirs = findings.filter((r) => r.kind === kind);
    if (mine.length === 0 || mine.length !== theirs.length) continue;
    mine.forEach((row, i) => {
      row.line = theirs[i].line;
      row.column = theirs[i].column;
    });
  }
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
