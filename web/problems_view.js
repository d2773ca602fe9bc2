// The Problems list: one row per problem, in the order of the program,
// each row taking the editor's cursor to its place; the editor marks the
// same lines.
import { $ } from './page.js';
import { editor, toOffset } from './program.js';
import { sortRows } from './problems.js';

// The most rows the list shows; Messages holds every message.
const MAX_ROWS = 5000;
let shownRows = [];  // the rows on screen, sorted

// Marks the list as waiting for the newer program's problems.
export function problemsWaiting() {
  $('problems').setAttribute('aria-busy', 'true');
}

// Fills the list with `rows` for `version`, the program on screen;
// `more` while the checker's findings are still to come; `checker`
// whether there is a checker at all.
export function showProblems(rows, { more, version, checker }) {
  const list = $('problems');
  const sorted = sortRows(rows);
  if (JSON.stringify(sorted) !== JSON.stringify(shownRows)) {
    shownRows = sorted;
    list.replaceChildren(...sorted.slice(0, MAX_ROWS).map(problemRow));
    if (sorted.length > MAX_ROWS) {
      const rest = document.createElement('li');
      rest.className = 'problem more';
      rest.textContent = `… and ${(sorted.length - MAX_ROWS).toLocaleString('en')} more (all the command's are in Messages)`;
      list.append(rest);
    }
    editor.mark(sorted, toOffset);
  }
  list.hidden = sorted.length === 0;
  const count = sorted.length;
  $('problems-count').textContent = count ? `${count.toLocaleString('en')} ${count === 1 ? 'problem' : 'problems'}` : '';
  const empty = $('problems-empty');
  empty.hidden = count > 0 || more;
  empty.textContent = checker
    ? 'No problems: the checker found nothing and the converter printed no message.'
    : 'No problems listed: this build has no checker; what the converter printed is in Messages.';
  list.setAttribute('aria-busy', String(more));
  list.dataset.shown = more ? '' : String(version);
}

// One row of the list: position, text, kind and who found it; a row with
// a position is a button that takes the cursor there.
function problemRow(row) {
  const item = document.createElement('li');
  item.className = 'problem ' + (row.severity === 'error' ? 'error' : 'warning');
  const body = document.createElement(row.line ? 'button' : 'div');
  if (row.line) {
    body.type = 'button';
    body.addEventListener('click', () => editor.goTo(row.line, row.column, toOffset));
  }
  body.className = 'problem-body';
  const part = (className, text) => {
    const span = document.createElement('span');
    span.className = className;
    span.textContent = text;
    body.append(span, ' ');
  };
  part('where', row.line ? `${row.line}:${row.column}` : '—');
  part('text', row.text);
  part('kind', `[${row.kind}]`);
  part('source', row.source === 'check' ? 'VELDOR-check' : 'VELDOR');
  item.append(body);
  return item;
}
