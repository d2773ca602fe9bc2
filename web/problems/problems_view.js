// The Problems pane: the count (read out when it changes), a filter by
// kind, the list (one stop of the keyboard, problem_list.js), and the
// current problem told in full beneath it, with what its kind means and
// its quick fix; F8 and Shift+F8 go to the next and previous problem from
// anywhere on the page. The editor marks the same problems.
import { kindNote } from './kinds.js';
import { setText } from '../frame/page.js';
import { countRows, placeOf, rowAt, rowsOfKind } from './problem_table.js';
import { createProblemList } from './problem_list.js';
import { fixesOfKind, fixOf } from './quick_fixes.js';
import { countSentence } from '../frame/status_text.js';

// The Problems pane in `elements` (each element of the pane by its id's
// name: problemsFilter for #problems-filter), F8 listened for on `page`;
// `editor` the program editor the problems are of, whose marks it sets,
// and `programReading()` how its text was read from the bytes. Gives the
// pane's ways: waiting, checking, outOfDate and show.
export function createProblemsView(elements, { page, editor, programReading }) {
  const filter = elements.problemsFilter;
  const box = elements.problems;

  let table = null;       // the rows shown, all kinds
  let order = null;       // the indices of the rows of the kind chosen; null for all
  let kindTexts = null;   // the engine's table of kinds: text and meaning
  let outOfDate = false;  // the rows are of the program before the last edits
  // Counts the questions put to the server for the current problem's
  // fix: an answer to an older one is dropped.
  let fixAsked = 0;

  const list = createProblemList(box, {
    idPrefix: 'problem-',
    renderRow: (at, element) => renderRow(rowIndex(at), element),
    onCurrent: (at) => showCurrent(at),
    onChoose: (at) => goTo(at, { focus: true }),
  });

  // The row of the table at place `at` of the list.
  function rowIndex(at) {
    return order ? order[at] : at;
  }

  // The number of rows in the list.
  function shownCount() {
    return order ? order.length : table ? table.count : 0;
  }

  // Severity in words, and a sign whose shape says it too.
  function severityOf(row) {
    return row.severity === 'error' ? { word: 'Error', sign: '\u2716' } : { word: 'Warning', sign: '\u25b2' };
  }

  // Fills `element` with row i: severity, place, text, kind, who found it.
  function renderRow(i, element) {
    const row = rowAt(table, i);
    const severity = severityOf(row);
    element.className = 'list-row problem ' + row.severity;
    const part = (className, text, hidden = false) => {
      const span = document.createElement('span');
      span.className = className;
      span.textContent = text;
      if (hidden) span.setAttribute('aria-hidden', 'true');
      element.append(span, ' ');
    };
    element.replaceChildren();
    part('sign', severity.sign, true);
    part('severity', severity.word);
    const { text, also } = textsOf(row);
    part('where', row.line ? `${row.line}:${row.column}` : '\u2014');
    part('text', text);
    if (also) part('also', `VELDOR: ${also}`);
    part('kind', `[${row.kind}]`);
    part('source', SOURCE_NAMES[row.source]);
  }

  // Who found a row, in words.
  const SOURCE_NAMES = { check: 'VELDOR-check', convert: 'VELDOR', both: 'VELDOR-check and VELDOR' };

  // The texts of a row: its own, and, where the checker and the converter
  // both found it, the converter's warning beside the checker's finding.
  function textsOf(row) {
    if (row.source !== 'both') return { text: row.text, also: '' };
    const cut = row.text.indexOf('\n');
    return { text: row.text.slice(0, cut), also: row.text.slice(cut + 1) };
  }

  // Marks the list as waiting for the newer program's problems.
  function problemsWaiting() {
    box.setAttribute('aria-busy', 'true');
  }

  // The checker is at work on the program on screen: the rows shown, of
  // the program before, stay, dimmed, until its own come, so that the list
  // does not empty and fill again at every keystroke.
  function problemsChecking() {
    box.setAttribute('aria-busy', 'true');
    box.dataset.shown = '';
    elements.problemsPane.classList.add('checking');
    setText(elements.problemsCount, 'Checking\u2026');
  }

  // The rows shown are of the program before the edits since: they stay,
  // marked out of date, until the program is converted again.
  function problemsOutOfDate() {
    outOfDate = true;
    box.setAttribute('aria-busy', 'false');
    elements.problemsPane.classList.add('stale');
    elements.problemsStale.hidden = !table || table.count === 0;
    setText(elements.problemsCount, table ? `${countSentence(countRows(table))}, out of date` : '');
  }

  // Whether `a` and `b` hold the same rows.
  function sameRows(a, b) {
    if (!a || !b || a.count !== b.count || a.text !== b.text || a.kinds.join() !== b.kinds.join()) return false;
    for (let i = 0; i < a.count; i++)
      if (a.line[i] !== b.line[i] || a.column[i] !== b.column[i] || a.kind[i] !== b.kind[i] ||
          a.offset[i] !== b.offset[i]) return false;
    return true;
  }

  // Fills the pane with `rows` (a table) for `version`, the program on
  // screen; `more` while the checker's findings are still to come;
  // `kinds` the engine's table of kinds; `unchecked`, where
  // nothing was checked, the sentence saying why.
  function showProblems(rows, { more, version, kinds = null, unchecked = null }) {
    const changed = outOfDate || !sameRows(rows, table);
    outOfDate = false;
    elements.problemsPane.classList.remove('stale', 'checking');
    elements.problemsStale.hidden = true;
    kindTexts = kinds;
    if (changed) {
      const old = currentProblem();
      table = rows;
      fillFilter();
      redraw(old);
    }
    const count = table.count;
    filter.closest('.field').hidden = count === 0 && !filter.value;
    setText(elements.problemsCount,
      more ? 'Checking\u2026' : unchecked ? 'Not checked' : countSentence(countRows(table)));
    const empty = elements.problemsEmpty;
    empty.hidden = count > 0 || more;
    empty.classList.toggle('unchecked', unchecked !== null);
    empty.textContent = unchecked ?? 'No problems: the checker found nothing and the converter printed no message.';
    box.setAttribute('aria-busy', String(more));
    box.dataset.shown = more ? '' : String(version);
  }

  // The filter's choices: every kind, or one of the kinds in the table,
  // each with its count; a kind chosen before stays offered.
  function fillFilter() {
    const chosen = filter.value;
    const counts = countRows(table);
    const options = [new Option(`Every kind (${counts.total.toLocaleString('en')})`, '')];
    for (const [kind, n] of counts.byKind) options.push(new Option(`${kind} (${n.toLocaleString('en')})`, kind));
    if (chosen && !counts.byKind.has(chosen)) options.push(new Option(`${chosen} (0)`, chosen));
    filter.replaceChildren(...options);
    filter.value = chosen;
  }

  // The current problem, as a row object; null for none.
  function currentProblem() {
    return table && list.current() >= 0 ? rowAt(table, rowIndex(list.current())) : null;
  }

  // Draws the list and the editor's marks anew for the table and the kind
  // chosen, the current problem the one at the place of `old` (the current
  // one before), or the next.
  function redraw(old) {
    order = rowsOfKind(table, filter.value || null);
    const keep = old && shownCount() ? Math.min(placeOf(table, order, old.line, old.column), shownCount() - 1) : -1;
    box.hidden = shownCount() === 0;
    list.reset(shownCount(), keep);
    editor.markProblems(table, order, programReading(), keep >= 0 ? rowIndex(keep) : -1);
    showCurrent(list.current());
  }

  filter.addEventListener('change', () => {
    if (!table) return;
    redraw(currentProblem());
    setText(elements.problemsAnnounce, filter.value
      ? `Showing ${shownCount().toLocaleString('en')} of kind ${filter.value}`
      : `Showing every kind: ${shownCount().toLocaleString('en')}`);
  });

  // Tells the current problem, at place `at` of the list, in full: its
  // severity, place, text, what its kind means and its quick fix.
  function showCurrent(at) {
    const detail = elements.problemDetail;
    if (at < 0 || !table) {
      detail.hidden = true;
      editor.markCurrent(-1);
      return;
    }
    const i = rowIndex(at);
    const row = rowAt(table, i);
    editor.markCurrent(i);
    detail.hidden = false;
    elements.detailSeverity.textContent = severityOf(row).word;
    elements.detailSeverity.className = 'severity ' + row.severity;
    elements.detailWhere.textContent = row.line ? `line ${row.line}, column ${row.column}` : 'no place in the program';
    elements.detailKind.textContent = row.kind;
    const { text, also } = textsOf(row);
    elements.detailText.textContent = also ? `${text}. VELDOR warns of it too: ${also}` : text;
    elements.detailNote.textContent = kindNote(row.kind, kindTexts);
    elements.problemFix.hidden = true;
    elements.problemFixAll.hidden = true;
    offerFixes(i, row.kind);
  }

  // Offers the language server's quick fix of row i, of `kind`, where the
  // program can be edited and the server has one; and the fixes of every
  // row of the kind at once where there are more, asked for when chosen
  // (the server weighs every finding of the program for them).
  async function offerFixes(i, kind) {
    const mine = ++fixAsked;
    const span = editor.readOnly() ? null : editor.problemSpan(i);
    if (!span) return;
    const fix = await fixOf(editor.view, kind, span.from, span.to);
    if (!fix || mine !== fixAsked) return;
    const button = elements.problemFix;
    button.textContent = fix.title;
    button.onclick = () => applyFix(fix, i, kind);
    button.hidden = false;
    const count = rowsOfKind(table, kind).length;
    if (count < 2) return;
    const all = elements.problemFixAll;
    all.textContent = `Fix all ${count.toLocaleString('en')} of kind ${kind}`;
    all.onclick = () => applyFixes(kind);
    all.hidden = false;
  }

  // Applies the server's fixes of every row of `kind`, as one step of
  // undo, and says how many it fixed.
  async function applyFixes(kind) {
    if (editor.readOnly()) return;
    const fixes = await fixesOfKind(editor.view, kind);
    if (!fixes.changes.length || fixes.doc !== editor.view.state.doc) return;
    editor.replaceAll(fixes.changes);
    box.focus();
    setText(elements.problemsAnnounce, `Fixed ${fixes.count.toLocaleString('en')} of kind ${kind}`);
  }

  // Applies `fix`, the server's fix of row i, of `kind`, and puts the focus
  // back on the list, whose current row is then the next problem; where the
  // program changed since it was made, asks the server again.
  async function applyFix(fix, i, kind) {
    if (editor.readOnly()) return;
    if (fix.doc !== editor.view.state.doc) {
      const span = editor.problemSpan(i);
      fix = span ? await fixOf(editor.view, kind, span.from, span.to) : null;
    }
    if (!fix || fix.doc !== editor.view.state.doc) return;
    editor.applyFix(fix.changes);
    box.focus();
    setText(elements.problemsAnnounce, `Fixed: ${fix.title}`);
  }

  // Goes to the problem at place `at` of the list: the cursor to its token,
  // in view, the focus in the editor if `focus`.
  function goTo(at, { focus }) {
    if (outOfDate) {
      sayOutOfDate();
      return;
    }
    const span = editor.problemSpan(rowIndex(at), false);
    if (span) editor.placeCursor(span.from, focus);
  }

  // Says that the problems shown go nowhere until they are current.
  function sayOutOfDate() {
    setText(elements.problemsAnnounce, 'These problems are of the program before your last edits: ' +
      'press Convert to check it again.');
  }

  // Goes to the next problem (the previous one if not `forward`) from the
  // current problem where the cursor is still on it, else from the cursor;
  // from the end to the start and back. Rows with no place are skipped.
  function step(forward) {
    if (!table || shownCount() === 0) return false;
    const placed = placeOf(table, order, Number.MAX_SAFE_INTEGER, 1);
    if (placed === 0) return false;
    const current = list.current();
    const span = current >= 0 ? editor.problemSpan(rowIndex(current), false) : null;
    let at;
    if (span && editor.cursor() === span.from) {
      at = current + (forward ? 1 : -1);
    } else {
      const { line, column } = editor.cursorPlace();
      at = forward ? placeOf(table, order, line, column, true) : placeOf(table, order, line, column) - 1;
    }
    at = ((at % placed) + placed) % placed;
    return at;
  }

  page.addEventListener('keydown', (event) => {
    if (event.key !== 'F8' || event.altKey || event.ctrlKey || event.metaKey) return;
    if (page.querySelector('dialog[open]')) return;  // the page behind a question is out of reach
    if (outOfDate) {
      event.preventDefault();
      sayOutOfDate();
      return;
    }
    const at = step(!event.shiftKey);
    if (at === false) {
      setText(elements.problemsAnnounce, 'No problems to go to');
      return;
    }
    event.preventDefault();
    const inList = page.activeElement === box;
    list.setCurrent(at);
    goTo(at, { focus: !inList });
    if (!inList) {
      const row = rowAt(table, rowIndex(at));
      setText(elements.problemsAnnounce, `${severityOf(row).word} ${(at + 1).toLocaleString('en')} of ` +
        `${shownCount().toLocaleString('en')}, line ${row.line}, column ${row.column}: ` +
        `${textsOf(row).text} [${row.kind}]`);
    }
  });

  return { waiting: problemsWaiting, checking: problemsChecking, outOfDate: problemsOutOfDate, show: showProblems };
}
