// The output follows the program: every change of the program or of the
// name is run at once (a program too large to follow typing, when asked),
// and each run carries a version, so that what is shown always belongs to
// the program and name on screen and nothing older is ever shown.
import { engine, FOLLOW_HERE } from './engine_client.js';
import { $, nameInput } from './page.js';
import { currentInput } from './program.js';
import { scheduleAddress } from './address.js';
import { analysisProblems, conversionProblems } from './problems.js';
import { problemsWaiting, showProblems } from './problems_view.js';
import {
  bringResultIntoView, showConversion, showNoOutput, showStale, withdrawOutput,
} from './result.js';
import { sizeText } from './text.js';
import { showNoStructure, showStructure } from './structure_view.js';

// A program larger than this is converted when Convert is pressed (or a
// file is opened), not at every keystroke.
const FOLLOW_LIMIT = 1_000_000;
// How long a run may take before the output is marked as waiting.
const STALE_SIGN_DELAY = 150;

let version = 0;         // counts the changes of program and name
let shownVersion = -1;   // the version the output on screen belongs to
let inputSize = 0;       // the size of the program the newest run converts
let staleTimer = null;   // shows the waiting sign when a run takes long
let conversionRows = []; // the conversion's rows for the version shown

// The program or the name changed: what is shown no longer belongs to
// them. Runs at once, unless the program is too large to follow typing
// and the change was not asked for (`explicit`); `quiet` leaves the page
// where it is scrolled.
export function changed({ explicit = false, quiet = false } = {}) {
  version++;
  $('result').dataset.wanted = String(version);
  const input = currentInput();
  inputSize = input.length;
  // Only a run on the page ends within the frame; any other is marked.
  markStale(explicit || input.length > FOLLOW_HERE);
  scheduleAddress();
  const name = nameInput.value;
  if (name === '') {
    showNothing('Give the main function a name to see the output.');
    $('form-error').textContent = 'Give the main function a name.';
    return;
  }
  $('form-error').textContent = '';
  if (input.length > FOLLOW_LIMIT && !explicit) {
    showNothing(`The program is ${sizeText(input.length)}, too large to follow each keystroke: ` +
      'press Convert to see its output.');
    return;
  }
  $('result').dataset.running = String(version);
  engine.ready.then(() => engine.request(version, input, name, true));
  if (explicit && !quiet) bringResultIntoView();
}

// Takes away what belongs to an older program: at once nothing of the
// older output can be downloaded or copied any more, and the output is
// dimmed, with the busy sign, `now` or when the run has taken
// STALE_SIGN_DELAY: a run on the page ends before the frame that shows the
// edit is drawn, so marking it would only flicker, and should it take
// longer (a slow machine) the mark still comes.
function markStale(now) {
  withdrawOutput();
  problemsWaiting();
  clearTimeout(staleTimer);
  if (now) showStale();
  else staleTimer = setTimeout(showStale, STALE_SIGN_DELAY);
}

// Shows that there is no output for the program on screen.
function showNone(status, sentence, className) {
  clearTimeout(staleTimer);
  shownVersion = version;
  showNoOutput(version, status, sentence, className);
  showProblems([], { more: false, version, checker: engine.checker });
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

// Shows the conversion of the program on screen, with the message of its
// failure as its problems, where the analysis may take a while (a run in
// the worker). A run on the page is analysed right after its output is
// drawn, and its rows are drawn once, with the findings and warnings: the
// list does not flicker at every keystroke.
function showConverted(result) {
  clearTimeout(staleTimer);
  shownVersion = version;
  showConversion(result);
  showStructure(result.map);
  conversionRows = conversionProblems(result, engine.messages);
  if (!engine.checker || inputSize > FOLLOW_HERE)
    showProblems(conversionRows, { more: engine.checker, version, checker: engine.checker });
  $('result').dataset.shown = String(version);  // last: the output is on screen
}

// Shows the analysis of the program on screen: the checker's findings
// and the converter's warnings, beside the conversion's rows.
function showAnalysed(analysis) {
  showProblems(analysisProblems(analysis, conversionRows, engine.messages),
    { more: false, version, checker: engine.checker });
}

engine.onResult = (id, kind, result) => {
  if (id === null) {  // the worker was lost, and the newest run with it
    if (shownVersion !== version) showFailure(result);
    return;
  }
  if (id !== version) return;  // an older program's: never shown
  if (kind === 'converted') showConverted(result);
  else if (kind === 'analysed') showAnalysed(result);
  else if (kind === 'mapped') showStructure(result.map);
  else showFailure(result);
};
