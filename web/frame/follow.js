// The output follows the program: every change of the program or of the
// name is run at once (a program too large to follow typing, when asked),
// and each run carries a version, so that what is shown always belongs to
// the program and name on screen and nothing older is ever shown as
// theirs. A program run on the page is drawn with its problems in the
// frame of the keystroke; one run in the worker shows its output first,
// its status saying the checker is at work, then its problems. After an
// edit of a program too large to follow, the last output and problems
// stay, marked out of date, until Convert.
import { PIECE, budget, yieldToPage } from '../editor/big_text.js';
import { engine } from '../engine/engine_client.js';
import { ON_PAGE_LIMIT } from '../engine/on_page.js';
import { $, nameField } from './page.js';
import { currentInput, inputSizeAtLeast } from '../editor/program.js';
import { scheduleAddress } from './address.js';
import { scheduleSave } from './work_store.js';
import { analysisProblems, conversionProblems } from '../problems/problems.js';
import { countRows, emptyTable } from '../problems/problem_table.js';
import { placeServer } from '../structure/lsp_transport.js';
import { showNoStructure, showStructure, structureOutOfDate } from '../structure/structure_view.js';
import {
  bringResultIntoView, showConversion, showNoOutput, showOutOfDate, showStale, showStatus, withdrawOutput,
} from './result.js';

// A program larger than this is converted when Convert is pressed (or a
// file is opened), not at every keystroke.
const FOLLOW_LIMIT = 1_000_000;
// How long a run may take before the output is marked as waiting.
const STALE_SIGN_DELAY = 150;

let version = 0;         // counts the changes of program and name
let staleTimer = null;   // shows the waiting sign when a run takes long
let shownVersion = -1;   // the version whose output is on screen
// The newest run's conversion: { id, result, rows, local, drawn }, `rows`
// the conversion's own problems, `local` where its analysis follows in
// the same task, `drawn` settling once its output is on screen.
let conversion = null;
let problems = null;      // the Problems pane, given to startFollowing

// The program or the name changed: what is shown no longer belongs to
// them. Runs at once, unless the program is too large to follow typing
// and the change was not asked for (`explicit`); `quiet` leaves the page
// where it is scrolled; `opened` where another program was opened, whose
// problems the last ones are not.
export async function changed({ explicit = false, quiet = false, opened = false } = {}) {
  const mine = ++version;
  $('result').dataset.wanted = String(mine);
  const size = inputSizeAtLeast();
  scheduleAddress();
  scheduleSave();
  const name = nameField().value;
  if (name === '') {
    showNothing('Give the main function a name to see the output.');
    $('form-error').textContent = 'Give the main function a name.';
    return;
  }
  $('form-error').textContent = '';
  const nameRows = await nameProblems(name);
  if (mine !== version) return;
  // Too large to follow: known from its characters, else from its bytes.
  if (size > FOLLOW_LIMIT && !explicit) {
    showOutOfDateNow(size);
    return;
  }
  // Only a run on the page ends within the frame; any other is marked.
  markStale(explicit || size > ON_PAGE_LIMIT);
  if (opened) problems.show(emptyTable(), { more: true, version: mine });
  // A large program's bytes are gathered in a task of their own, behind
  // the editor's work on the change.
  if (size > PIECE) await yieldToPage();
  const input = mine === version ? await currentInput(() => mine === version, budget()) : null;
  if (input === null || mine !== version) return;
  if (input.length > FOLLOW_LIMIT && !explicit) {
    showOutOfDateNow(input.length);
    return;
  }
  $('result').dataset.running = String(mine);
  conversion = { id: mine, local: input.length <= ON_PAGE_LIMIT, input, result: null, rows: [],
    nameRows, drawn: null };
  engine.ready.then(() => engine.request(mine, input, name, true));
  if (explicit && !quiet) bringResultIntoView();
}

// The main function's name last judged, and its problems.
let judgedName = { name: null, rows: [] };

// The problems of the main function's name `name`: a row where the
// calculator cannot store it as one name, by the language server's rule
// for a label's name, which F2 holds a new name to.
async function nameProblems(name) {
  if (judgedName.name !== name) {
    await engine.ready;
    const why = await engine.local.whyNoName(name).catch(() => '');
    judgedName = { name, rows: why ? [{ line: 0, column: 0, kind: 'main-name', source: 'convert', severity: 'error',
      text: `The main function's name cannot be stored as one name: ${why.replace(/^a label name/, 'a name')}.` }] : [] };
  }
  return judgedName.rows;
}

// The program, of `size` bytes, changed and is not converted: what is
// shown stays, marked out of date.
function showOutOfDateNow(size) {
  clearTimeout(staleTimer);
  withdrawOutput();
  showOutOfDate(size);
  problems.outOfDate();
  structureOutOfDate();
}

// Takes away what belongs to an older program: at once nothing of the
// older output can be downloaded or copied any more, and the output is
// dimmed, with the busy sign, `now` or when the run has taken
// STALE_SIGN_DELAY: a run on the page ends before the frame that shows the
// edit is drawn, so marking it would only flicker, and should it take
// longer (a slow machine) the mark still comes.
function markStale(now) {
  withdrawOutput();
  problems.waiting();
  clearTimeout(staleTimer);
  if (now) showStaleAll();
  else staleTimer = setTimeout(showStaleAll, STALE_SIGN_DELAY);
}

// Marks the output and the structure as waiting for the newer program.
function showStaleAll() {
  showStale();
  structureOutOfDate();
}

// Shows that there is no output for the program on screen.
function showNone(status, sentence, className) {
  clearTimeout(staleTimer);
  conversion = null;
  shownVersion = version;
  showNoOutput(version, status, sentence, className);
  problems.show(emptyTable(), { more: false, version,
    unchecked: status === 'none' ? 'Nothing was checked: give the main function a name.'
      : 'Nothing was checked: the conversion failed.' });
  showNoStructure();
}

// Shows that there is nothing to convert, and why.
function showNothing(sentence) {
  showNone('none', sentence);
  $('action-note').textContent = '';
}

// Shows a run that failed in the engine itself.
function showFailure(error) {
  showNone('error', `The conversion failed: ${error.message}. Nothing is offered for download.`,
    'status bad');
}

// The status' details of the conversion `run`: its failure's message,
// and the problems `table` once they are all in.
function details(run, table) {
  const why = run.rows.length ? run.rows[0].text : '';
  return table ? { why, counts: countRows(table) } : { why, counts: null, pending: true };
}

// Draws the conversion `run` with its problems `table` (null while the
// checker's are still to come: the rows before stay, dimmed), then marks
// it shown: the result's `shown` mark last, once the output is on screen.
async function draw(run, table) {
  clearTimeout(staleTimer);
  const done = await showConversion(run.result, details(run, table), () => run.id === version);
  if (!done || run.id !== version) return false;
  shownVersion = run.id;
  placeServer(run.input.length);
  showStructure(run.map || run.result.map, run.input);
  if (!table) problems.checking();
  else problems.show(table, { more: false, version: run.id, kinds: engine.messages.kinds });
  $('result').dataset.shown = String(run.id);
  return true;
}

// The conversion of the program on screen: drawn at once, its problems to
// follow, unless its analysis comes in the same task.
function showConverted(result) {
  conversion.result = result;
  conversion.rows = [...conversionProblems(result, engine.messages), ...conversion.nameRows];
  if (!conversion.local) conversion.drawn = draw(conversion, null);
}

// The origins of the output lines of the program on screen, which a large
// program's run hands over last: shown once its output is.
async function showMapped(result) {
  const run = conversion;
  run.map = result.map;
  const drawn = run.drawn ? await run.drawn : shownVersion === run.id;
  if (drawn && run.id === version) {
    placeServer(run.input.length);
    showStructure(run.map, run.input);
  }
}

// A table of problems of more rows than this is drawn in a task of its
// own, after the one that read it.
const BIG_TABLE = 10_000;

// The analysis of the program on screen: the checker's findings and the
// converter's warnings, beside the conversion's rows; with the output
// where it waited for them, else once the output is drawn.
async function showAnalysed(analysis) {
  const run = conversion;
  const table = analysisProblems(analysis, run.rows, engine.messages);
  if (run.local) {
    await draw(run, table);
    return;
  }
  // The worker's message took its own task to read: the problems are
  // drawn in the next, so that the two never make one long pause.
  if (!await run.drawn) return;
  if (table.count > BIG_TABLE) await yieldToPage();
  if (run.id !== version) return;
  showStatus(details(run, table));
  problems.show(table, { more: false, version: run.id, kinds: engine.messages.kinds });
}

// Starts following: the engine's results go to the page, the problems
// to `problems` (the Problems pane, createProblemsView).
export function startFollowing({ problems: problemsView }) {
  problems = problemsView;
  engine.onResult = (id, kind, result) => {
    if (id === null) {  // the worker was lost, and the newest run with it
      if (shownVersion !== version) showFailure(result);
      return;
    }
    if (id !== version || !conversion || conversion.id !== id) return;  // an older program's: never shown
    if (kind === 'converted') showConverted(result);
    else if (kind === 'analysed') showAnalysed(result);
    else if (kind === 'mapped') showMapped(result);
    else showFailure(result);
  };
}
