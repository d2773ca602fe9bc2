// The rows of the Problems list, made from the engine's results: the
// checker's findings, read from its report lines, and the converter's own
// messages, one row each. Each row is { line, column, text, kind, source,
// severity? }; line 0 is a row with no position.
import {
  CHECK_STATUS, FAILURE_MESSAGES, KIND, STATUS, WARNING_AFTER_NAME, WARNING_BEFORE_NAME,
} from './commands.js';
import { bytesToText } from './text.js';

// A report line of the checker for the input /in:
//   /in:LINE:COLUMN: SEVERITY: TEXT [KIND]
// the severity "error" for a premature end, "warning" for the others.
const REPORT_LINE = /^\/in:(\d+):(\d+): (warning|error): (.*) \[([a-z-]+)\]$/;

// The messages of the failures that can end a run after warnings.
const FAILURES = [...FAILURE_MESSAGES.values()];

// The checker's findings from its standard output `report`, each
// { line, column, text, kind, source, severity }; a line that is no
// finding (none should be) becomes a row of its own, with no position.
function parseCheckReport(report) {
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
// The warnings are printed with no line end, so that two run together; a
// label name may hold any byte but whitespace. The rows have no position;
// see placeMessages.
function parseMessages(said, status) {
  const rows = [];
  let at = 0;
  while (said.startsWith(WARNING_BEFORE_NAME, at)) {
    // The warning ends at the first end text that the next warning, a
    // failure's message or the end of the console follows.
    let end = said.indexOf(WARNING_AFTER_NAME, at + WARNING_BEFORE_NAME.length);
    while (end >= 0) {
      const after = end + WARNING_AFTER_NAME.length;
      if (after === said.length || said.startsWith(WARNING_BEFORE_NAME, after) ||
          FAILURES.some((f) => f.length === said.length - after && said.startsWith(f, after))) break;
      end = said.indexOf(WARNING_AFTER_NAME, end + 1);
    }
    if (end < 0) break;
    const after = end + WARNING_AFTER_NAME.length;
    rows.push({ line: 0, column: 0, text: said.slice(at, after), kind: KIND.notTopLevel,
      label: said.slice(at + WARNING_BEFORE_NAME.length, end), source: 'convert' });
    at = after;
  }
  const rest = said.slice(at).replace(/\n$/, '');
  if (rest !== '') {
    rows.push({ line: 0, column: 0, text: rest, source: 'convert',
      kind: status === STATUS.prematureEnd ? KIND.prematureEnd : status === STATUS.converted ? 'message' : 'error',
      severity: status === STATUS.converted ? 'warning' : 'error' });
  }
  return rows;
}

// Gives the converter's rows the positions of the checker's findings of
// the same kind, in order, where both found as many: the two then speak
// of the same places.
function placeMessages(messages, findings) {
  for (const kind of [KIND.notTopLevel, KIND.prematureEnd]) {
    const mine = messages.filter((r) => r.kind === kind);
    const theirs = findings.filter((r) => r.kind === kind);
    if (mine.length === 0 || mine.length !== theirs.length) continue;
    mine.forEach((row, i) => {
      row.line = theirs[i].line;
      row.column = theirs[i].column;
    });
  }
}

// The rows of a conversion's result { status, stdout }: the converter's
// messages, with no position yet.
export function conversionProblems(result) {
  return parseMessages(bytesToText(result.stdout), result.status);
}

// The rows of a check's result { status, stdout, stderr }: its findings,
// and a row saying why where the check could not be made; then the
// conversion's rows `messages` (left as they are), placed where the
// findings say.
export function checkProblems(result, messages) {
  const findings = parseCheckReport(bytesToText(result.stdout));
  if (result.status !== CHECK_STATUS.nothingFound && result.status !== CHECK_STATUS.findingsReported) {
    const why = bytesToText(result.stderr).trim() || `status ${result.status}`;
    findings.push({ line: 0, column: 0, text: `The checker stopped: ${why}`, kind: 'checker',
      source: 'check', severity: 'error' });
  }
  const placed = messages.map((row) => ({ ...row }));
  placeMessages(placed, findings);
  return [...findings, ...placed];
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
