// The page: a program editor whose output, problems and address follow
// every edit, on the command's own converter and checker.
//
// Runs go to the engine (engine.js): a program of up to FOLLOW_HERE bytes
// to the page's own instance, so that its output is drawn with the
// keystroke, a larger one to a worker started from this page's own copy
// of the engine, so that it does not freeze the page (where no worker
// starts, the page runs it too). Each run carries a version: what is
// shown always belongs to the program and name on screen, and anything
// older is never shown.
import { createProgramEditor, createOutputView } from './editor.js';
import { parseCheckReport, parseMessages, placeMessages, sortRows } from './problems.js';
import { encodeFragment, decodeFragment } from './share.js';
import {
  bytesToText, decodeBytes, textToBytes, whyNotEditable, lineSeparatorOf, columnToOffset, sizeText,
} from './text.js';
import sumExample from '../examples/sum.txt';
import menuExample from '../examples/menu.txt';
import countdownExample from '../examples/countdown.txt';

// A program larger than this is converted when Convert is pressed (or a
// file is opened), not at every keystroke.
const FOLLOW_LIMIT = 1_000_000;
// A program up to this size runs on the page itself, within the frame of
// the keystroke (about 1 ms for 10 kB); a larger one in the worker.
const FOLLOW_HERE = 100_000;
// The most rows the Problems list shows; Messages holds every message.
const MAX_ROWS = 5000;
// How long the address waits for typing to pause before it follows.
const ADDRESS_DELAY = 300;
// How long a run may take before the output is marked as waiting.
const STALE_SIGN_DELAY = 150;

const EXAMPLES = {
  sum: { text: sumExample, name: 'MAIN', file: 'sum.txt' },
  menu: { text: menuExample, name: 'MENU', file: 'menu.txt' },
  countdown: { text: countdownExample, name: 'MAIN', file: 'countdown.txt' },
};

const $ = (id) => document.getElementById(id);
const nameInput = $('name');
const fileInput = $('file');

// --- The engine -------------------------------------------------------

// Starts the engine in a worker built from the text of `veldorEngine`,
// which a script tag of this page has loaded: a Blob URL works where a
// worker script cannot be fetched, as from a page opened from disk.
// Resolves to { worker, checker }.
function startWorker() {
  return new Promise((resolve, reject) => {
    let worker;
    try {
      const source = '(' + veldorEngine.toString() + ')(true);\n';
      const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
      worker = new Worker(url);
      setTimeout(() => URL.revokeObjectURL(url), 60000);
    } catch (e) {
      reject(e);
      return;
    }
    const timer = setTimeout(() => fail(new Error('the worker did not start')), 15000);
    function fail(error) {
      clearTimeout(timer);
      worker.terminate();
      reject(error);
    }
    worker.onerror = (event) => {
      event.preventDefault();
      fail(new Error(event.message || 'the worker did not start'));
    };
    worker.onmessage = (event) => {
      if (!event.data || !('ready' in event.data)) return;
      if (!event.data.ready) return fail(new Error(event.data.error));
      clearTimeout(timer);
      resolve({ worker, checker: event.data.checker });
    };
  });
}

// The engine in use. `request(id, input, name, check)` asks for a run of
// the newest program; its results come to `onResult(id, kind, result)`,
// kind 'converted', 'checked' or 'failed'. Only the newest request
// matters. A program of up to FOLLOW_HERE bytes runs in the page's own
// instance, at once, so that its output is drawn in the same frame as the
// keystroke (a message to the worker and back waits behind that frame);
// a larger one runs in the worker, whose instance then keeps the page
// free. The worker drops requests it has not begun when newer ones come.
const engine = {
  where: 'starting',
  checker: false,
  worker: null,
  local: null,
  newest: null,
  onResult: null,

  // Starts the page's instance and a worker, or settles for the page
  // alone when no worker starts.
  async start() {
    if (!this.local) this.local = veldorEngine(false);
    const checker = this.local.canCheck();
    try {
      const { worker } = await startWorker();
      this.worker = worker;
      this.where = 'worker';
      worker.onmessage = (event) => this.answer(event.data);
      worker.onerror = (event) => {
        event.preventDefault();
        this.lost(new Error(event.message || 'the worker stopped'));
      };
    } catch (e) {
      this.worker = null;
      this.where = 'page';
    }
    this.checker = await checker.catch(() => false);
    document.documentElement.dataset.engine = this.where;
    document.documentElement.dataset.checker = String(this.checker);
    $('engine-note').textContent = this.where === 'worker'
      ? 'Large programs convert in the background, so the page stays responsive.'
      : 'This browser runs it on the page itself: a large program may pause the page.';
  },

  // Asks for a run of `input` (bytes, handed over to a worker) with `name`.
  request(id, input, name, check) {
    this.newest = id;
    if (input.length <= FOLLOW_HERE) {
      const answer = (kind, result) => this.onResult(id, kind, result);
      this.local.run(input, name, check && this.checker, answer, () => this.newest !== id)
        .catch((e) => answer('failed', e));
      return;
    }
    if (this.worker) {
      this.worker.postMessage({ id, input: input.buffer, name, check }, [input.buffer]);
      return;
    }
    // On the page: one large run at a time, the newest waiting.
    this.waiting = { id, input, name, check };
    if (!this.busy) this.pump();
  },

  // Runs the newest request waiting on the page, then the next.
  async pump() {
    this.busy = true;
    // Let the busy sign show before the page is taken up.
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    while (this.waiting) {
      const { id, input, name, check } = this.waiting;
      this.waiting = null;
      try {
        await this.local.run(input, name, check && this.checker, (kind, result) => this.onResult(id, kind, result),
          () => this.newest !== id);
      } catch (e) {
        this.onResult(id, 'failed', e);
      }
    }
    this.busy = false;
  },

  // An answer from the worker.
  answer(data) {
    if (data.error !== undefined) this.onResult(data.id, 'failed', new Error(data.error));
    else this.onResult(data.id, data.kind, data.result);
  },

  // The worker died (out of memory, say): start anew, and say so.
  lost(error) {
    this.worker.terminate();
    this.worker = null;
    this.ready = this.start();
    this.onResult(null, 'failed', error);
  },
};
engine.ready = engine.start();

// --- What is on screen ------------------------------------------------

// The program: either a file's (or a link's) exact bytes, kept until the
// text is edited, or the editor's text, converted as UTF-8.
const program = {
  bytes: null,        // the exact bytes, while the text is as they gave it
  fileName: 'program.txt',
  oneBytePerChar: false,  // the text shows the bytes one character each
};
let version = 0;       // counts the changes of program and name
let currentInputSize = 0;  // the size of the program the newest run converts
let shownVersion = -1; // the version the output belongs to
let loading = false;   // the editor is being loaded, not edited
let lastRows = [];
let lastOutput = null;
let downloadUrl = null;

const editor = createProgramEditor($('editor'), 'program-label', () => {
  if (loading) return;
  program.bytes = null;
  changed();
});
const output = createOutputView($('output'), 'output-label');

// The bytes to convert now.
function currentInput() {
  return program.bytes ? program.bytes.slice() : textToBytes(editor.text());
}

// The column of a problem as an offset in its line of the editor.
function toOffset(text, column) {
  return columnToOffset(text, column, program.oneBytePerChar);
}

// Loads `bytes` into the editor as the program, exactly: editable where
// they are UTF-8 text with no NUL, else read-only with a notice saying
// why. `fileName` names the download.
function loadProgram(bytes, fileName, name, { quiet = false } = {}) {
  const { text, utf8 } = decodeBytes(bytes);
  const why = whyNotEditable(bytes, utf8);
  program.bytes = bytes;
  program.fileName = fileName;
  program.oneBytePerChar = why !== '';
  loading = true;
  try {
    editor.load(text, lineSeparatorOf(bytes), why === '');
  } finally {
    loading = false;
  }
  $('program-notice').hidden = why === '';
  if (why) {
    $('program-notice-text').textContent = `This program is shown read-only because ${why}: ` +
      'it is converted from its exact bytes, shown one character per byte. ' +
      'Editing it as text would convert what the editor shows as UTF-8 instead, changing those bytes.';
    $('edit-anyway').hidden = false;
  }
  if (name !== null && name !== undefined) nameInput.value = name;
  $('program-meta').textContent = `${fileName}, ${sizeText(bytes.length)}`;
  changed({ explicit: true, quiet });
}

// The editor's text is to be converted as UTF-8 from now on.
$('edit-anyway').addEventListener('click', () => {
  editor.makeEditable();
  program.bytes = null;
  program.oneBytePerChar = false;
  $('program-notice-text').textContent = 'Editing as text: the program is now converted as ' +
    'the UTF-8 of what the editor shows. Bytes that were not UTF-8 are now the UTF-8 of the ' +
    'characters shown for them.';
  $('edit-anyway').hidden = true;
  editor.view.focus();
  changed();
});

// The program or the name changed: what is shown no longer belongs to
// them. Runs at once, unless the program is too large to follow typing
// and the change was not asked for (`explicit`).
function changed({ explicit = false, quiet = false } = {}) {
  version++;
  $('result').dataset.wanted = String(version);
  const input = currentInput();
  currentInputSize = input.length;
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
  lastOutput = null;
  $('result').setAttribute('aria-busy', 'true');
  $('problems').setAttribute('aria-busy', 'true');
  clearTimeout(staleTimer);
  if (now) showStale();
  else staleTimer = setTimeout(showStale, STALE_SIGN_DELAY);
}
let staleTimer = null;

// Shows that the output on screen waits for the newer program.
function showStale() {
  $('result').classList.add('stale');
  withdrawActions();
  setBusy(true);
}

// Takes the Download link and the Copy output button away.
function withdrawActions() {
  $('download').hidden = true;
  $('download').removeAttribute('href');
  $('copy-output').disabled = true;
}

// The output on screen belongs to the program on screen again.
function settle() {
  clearTimeout(staleTimer);
  setBusy(false);
  $('result').setAttribute('aria-busy', 'false');
  $('result').classList.remove('stale');
}

// Shows that there is no output for what is on screen: the result's
// `status`, and the sentence saying why.
function showNoOutput(status, sentence, className) {
  settle();
  shownVersion = version;
  const result = $('result');
  result.dataset.status = status;
  result.dataset.shown = String(version);
  withdrawActions();
  setStatus('status', sentence, className);
  $('output-meta').textContent = '';
  output.show('');
  showProblems([], false);
  $('messages').textContent = '';
}

// Shows that there is nothing to convert, and why.
function showNothing(sentence) {
  showNoOutput('none', sentence);
  $('action-note').textContent = '';
}

// Sets the busy sign of the Convert button.
function setBusy(busy) {
  $('form').classList.toggle('busy', busy);
  $('convert').querySelector('.label').textContent = busy ? 'Converting…' : 'Convert';
}

// Sets the text of a live element only when it changes, so that a
// screen reader hears a sentence once, not at every keystroke.
function setStatus(id, text, className) {
  const element = $(id);
  if (className !== undefined) element.className = className;
  if (element.textContent !== text) element.textContent = text;
}

// On a narrow screen the output stands below the editor: after an
// explicit action, bring it into view if it is out of sight.
function bringResultIntoView() {
  if (window.matchMedia('(min-width: 60rem)').matches) return;
  requestAnimationFrame(() => {
    const box = $('result').getBoundingClientRect();
    if (box.top > window.innerHeight * 0.6 || box.bottom < 0)
      $('result').scrollIntoView({ block: 'start', behavior: 'auto' });
  });
}

// --- Results ----------------------------------------------------------

engine.onResult = (id, kind, result) => {
  if (id === null) {  // the engine was lost: run the newest program again
    if (shownVersion !== version) showFailure(result);
    return;
  }
  if (id !== version) return;  // an older program's: never shown
  if (kind === 'converted') showConversion(result);
  else if (kind === 'checked') showCheck(result);
  else showFailure(result);
};

// The name of the download: the program file's, with `.out`.
function outputName(inputName) {
  const dot = inputName.lastIndexOf('.');
  return (dot > 0 ? inputName.slice(0, dot) : inputName) + '.out';
}

// Says in plain words how the run ended and what the output is worth.
function statusSentence(status, warned) {
  if (status === 0)
    return 'The output is complete.' +
      (warned ? ' The command printed warnings (see Problems); they do not change the output.' : '');
  if (status === 4)
    return 'The output is incomplete: the program ends with a GLABEL or GOTOGL that has ' +
      'no label name behind it. Below is what was written up to there; it is not offered ' +
      'for download. Add the missing name.';
  if (status === 6)
    return 'The output is incomplete: it could not be written in full. ' +
      'Below is what was written; it is not offered for download.';
  return `The program was not converted: the command stopped with status ${status} ` +
    '(see Problems). Nothing is offered for download.';
}

// Shows a finished conversion of the program on screen.
function showConversion(result) {
  settle();
  shownVersion = version;
  const root = $('result');
  const complete = result.status === 0;
  const bytes = result.output || new Uint8Array(0);
  const { text, utf8 } = decodeBytes(bytes);
  root.dataset.status = String(result.status);
  setStatus('status', statusSentence(result.status, complete && result.stdout.length > 0),
    'status ' + (complete ? 'ok' : 'bad'));
  const said = bytesToText(result.stdout);
  setStatus('messages', said);  // only when it changed: it may be long

  const lines = output.show(text);
  root.classList.toggle('incomplete', !complete);
  $('output-meta').textContent = bytes.length === 0 ? (complete ? '' : 'nothing was written')
    : `${lines.toLocaleString('en')} ${lines === 1 ? 'line' : 'lines'}, ${sizeText(bytes.length)}, ` +
      `DOS text${complete ? '' : ', incomplete'}`;

  if (downloadUrl) URL.revokeObjectURL(downloadUrl);
  downloadUrl = null;
  const link = $('download');
  if (complete && result.output) {
    const name = outputName(program.fileName);
    downloadUrl = URL.createObjectURL(new Blob([result.output], { type: 'application/octet-stream' }));
    link.href = downloadUrl;
    link.download = name;
    link.textContent = `Download ${name}`;
    link.hidden = false;
    lastOutput = { bytes: result.output, text, utf8 };
    $('copy-output').disabled = !utf8;
    setStatus('action-note', utf8 ? '' :
      'The output holds bytes that are not UTF-8 text, which a clipboard cannot carry: download it.');
  } else {
    withdrawActions();
    setStatus('action-note', '');
  }

  // The converter's messages, shown now where the checker's findings
  // may take a while (a run in the worker). A run on the page is checked
  // right after its output is drawn, and its rows are drawn once, with
  // the findings: the list does not flicker at every keystroke.
  const messages = parseMessages(said, result.status);
  pendingMessages = messages;
  if (!engine.checker || currentInputSize > FOLLOW_HERE) showProblems(messages, engine.checker);
  root.dataset.shown = String(version);  // last: the output is on screen
}
let pendingMessages = [];

// Shows the checker's findings for the program on screen, beside the
// converter's messages.
function showCheck(result) {
  const report = bytesToText(result.stdout);
  const findings = parseCheckReport(report);
  if (result.status !== 0 && result.status !== 1) {
    const why = bytesToText(result.stderr).trim() || `status ${result.status}`;
    findings.push({ line: 0, column: 0, text: `The checker stopped: ${why}`, kind: 'checker',
      source: 'check', severity: 'error' });
  }
  const messages = pendingMessages.map((row) => ({ ...row }));
  placeMessages(messages, findings);
  showProblems([...findings, ...messages], false);
}

// Shows a run that failed in the engine itself.
function showFailure(error) {
  showNoOutput('error', `The conversion failed: ${error.message}. Nothing is offered for download.`,
    'status bad');
}

// Fills the Problems list with `rows`; `more` while the checker's
// findings are still to come.
function showProblems(rows, more) {
  const list = $('problems');
  const sorted = sortRows(rows);
  const key = JSON.stringify(sorted);
  if (key !== JSON.stringify(lastRows)) {
    lastRows = sorted;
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
  empty.textContent = engine.checker
    ? 'No problems: the checker found nothing and the converter printed no message.'
    : 'No problems: the converter printed no message.';
  list.setAttribute('aria-busy', String(more));
  list.dataset.shown = more ? '' : String(version);
}

// One row of the Problems list: position, text, kind and who found it;
// a row with a position is a button that takes the cursor there.
function problemRow(row) {
  const item = document.createElement('li');
  item.className = 'problem ' + (row.severity === 'error' ? 'error' : 'warning');
  const body = document.createElement(row.line ? 'button' : 'div');
  if (row.line) {
    body.type = 'button';
    body.addEventListener('click', () => editor.goTo(row.line, toOffset, row.column));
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

// --- Copying ----------------------------------------------------------

// Puts `text` on the clipboard exactly, CR LF included. Where the
// clipboard API is missing, a copy event carries it (a text area would
// turn CR LF into LF).
async function copyText(text) {
  if (navigator.clipboard && navigator.clipboard.writeText) {
    await navigator.clipboard.writeText(text);
    return;
  }
  const put = (event) => {
    event.clipboardData.setData('text/plain', text);
    event.preventDefault();
  };
  document.addEventListener('copy', put, { once: true });
  const done = document.execCommand('copy');
  document.removeEventListener('copy', put);
  if (!done) throw new Error('the browser refused');
}

// The download link of an older program's output gives nothing: its
// program was edited since, and the newer output is on its way.
$('download').addEventListener('click', (event) => {
  if (shownVersion !== version || !lastOutput) {
    event.preventDefault();
    setStatus('action-note', 'The program changed: wait for its output.');
  }
});

$('copy-output').addEventListener('click', async () => {
  if (!lastOutput) {
    setStatus('action-note', 'The program changed: wait for its output.');
    return;
  }
  try {
    await copyText(lastOutput.text);
    setStatus('action-note', `Copied ${sizeText(lastOutput.bytes.length)} of DOS text.`);
  } catch (e) {
    setStatus('action-note', `Could not copy: ${e.message}. Download the output instead.`);
  }
});

$('copy-link').addEventListener('click', async () => {
  await writeAddress();
  try {
    await copyText(location.href);
    setStatus('action-note', addressHolds
      ? 'Copied a link that opens this program and name.'
      : 'Copied a link with the name only: the program is too large for a link.');
  } catch (e) {
    setStatus('action-note', `Could not copy the link: ${e.message}.`);
  }
});

// --- The address ------------------------------------------------------

let addressTimer = null;
let addressHolds = true;  // the address holds the program as well as the name
let writtenFragment = null;

// The address follows once typing pauses.
function scheduleAddress() {
  clearTimeout(addressTimer);
  addressTimer = setTimeout(writeAddress, ADDRESS_DELAY);
}

// Writes the program and the name into the address, replacing the
// history entry so that Back still leaves the page.
async function writeAddress() {
  clearTimeout(addressTimer);
  const name = nameInput.value;
  let fragment = await encodeFragment(currentInput(), name);
  addressHolds = fragment !== null;
  if (fragment === null) fragment = 'name=' + encodeURIComponent(name);
  writtenFragment = fragment;
  history.replaceState(null, '', '#' + fragment);
}

// Opens what the address holds; false when it holds no program.
async function openAddress() {
  if (location.hash.length <= 1 || location.hash.slice(1) === writtenFragment) return false;
  try {
    const shared = await decodeFragment(location.hash);
    if (!shared) return false;
    if (shared.program) {
      loadProgram(shared.program, 'program.txt', shared.name, { quiet: true });
      $('program-meta').textContent = `from the link, ${sizeText(shared.program.length)}`;
      return true;
    }
    if (shared.name !== null) nameInput.value = shared.name;
    return false;
  } catch (e) {
    $('form-error').textContent = `The link's program could not be read: ${e.message}.`;
    return false;
  }
}

window.addEventListener('hashchange', () => { openAddress(); });

// --- The controls -----------------------------------------------------

$('form').addEventListener('submit', (event) => {
  event.preventDefault();
  changed({ explicit: true });
});

nameInput.addEventListener('input', () => changed());

$('examples').addEventListener('change', () => {
  const example = EXAMPLES[$('examples').value];
  if (!example) return;
  loadProgram(textToBytes(example.text), example.file, example.name);
  $('program-meta').textContent = `example ${example.file}`;
  $('examples').value = '';
});

// Opens `file` as the program, from its exact bytes.
async function openFile(file) {
  if (!file) return;
  setBusy(true);
  const bytes = new Uint8Array(await file.arrayBuffer());
  loadProgram(bytes, file.name);
}

fileInput.addEventListener('change', () => openFile(fileInput.files[0]));

// Dropping a file anywhere on the page opens it.
let dragDepth = 0;
document.addEventListener('dragenter', (event) => {
  if (!event.dataTransfer || !Array.from(event.dataTransfer.types).includes('Files')) return;
  dragDepth++;
  $('drop-sign').hidden = false;
});
document.addEventListener('dragleave', () => {
  if (dragDepth > 0 && --dragDepth === 0) $('drop-sign').hidden = true;
});
document.addEventListener('dragover', (event) => {
  if (event.dataTransfer && Array.from(event.dataTransfer.types).includes('Files')) event.preventDefault();
});
document.addEventListener('drop', (event) => {
  const files = event.dataTransfer && event.dataTransfer.files;
  if (!files || files.length === 0) return;
  event.preventDefault();
  dragDepth = 0;
  $('drop-sign').hidden = true;
  try {
    fileInput.files = files;  // the chooser shows the dropped file's name
  } catch (e) {
    // an older browser: the file is still taken
  }
  openFile(files[0]);
});

// --- Start ------------------------------------------------------------

// The program of the address, else a file the browser kept across a
// reload, else the first example.
(async () => {
  if (await openAddress()) return;
  if (fileInput.files[0]) return openFile(fileInput.files[0]);
  loadProgram(textToBytes(sumExample), 'sum.txt', nameInput.value || 'MAIN', { quiet: true });
  $('program-meta').textContent = 'example sum.txt';
  // The address stays bare until the user changes something.
  clearTimeout(addressTimer);
})();
