// The page: a program editor whose output, problems and address follow
// every edit, on the command's own converter and checker. This module
// wires the page's parts together and holds its controls; the README's
// Layout names every module of the page and what it is for.
import { followAddress, keepAddress, openShared, readAddress } from './address.js';
import { engine } from '../engine/engine_client.js';
import { createExamplesMenu, EXAMPLES } from './examples.js';
import { changed, startFollowing } from './follow.js';
import { createKeysHelp } from './keys_help.js';
import { startLanguageServer } from '../structure/lsp_transport.js';
import { $, nameField, setBusy } from './page.js';
import { createPaneSplitter } from './pane_splitter.js';
import { formatProgram } from '../structure/navigation.js';
import { createProblemsView } from '../problems/problems_view.js';
import { createProgram, downloadName, isEdited, loadProgram, nameChanged, programReading } from '../editor/program.js';
import { createResult } from './result.js';
import { createStructureView } from '../structure/structure_view.js';
import { sameBytes, textToBytes } from '../editor/text.js';
import { askToReplace } from './replace_question.js';
import { saveProgram } from './save_program.js';
import { keepWorkOnLeaving, newestWork, openWork, reloaded, tabWork } from './work_store.js';

// The elements of `ids`, each by its id's name (problems-filter as
// problemsFilter).
function elementsOf(...ids) {
  return Object.fromEntries(ids.map((id) => [id.replace(/-(\w)/g, (_, c) => c.toUpperCase()), $(id)]));
}

// The page, built in order: the engine and the language server first,
// whose client the program editor is made with; the views; then what
// follows every change.
engine.ready = engine.start();
startLanguageServer();
const editor = createProgram({ editor: $('editor'), goTo: $('go-to-label'), references: $('list-jumps'),
  rename: $('rename-label'), editAnyway: $('edit-anyway') }, { onChange: changed });
const problems = createProblemsView(elementsOf('problems-filter', 'problems', 'problems-pane', 'problems-stale',
  'problems-count', 'problems-empty', 'problem-detail', 'detail-severity', 'detail-where', 'detail-kind',
  'detail-text', 'detail-note', 'problem-fix', 'problem-fix-all', 'problems-announce'),
{ page: document, editor, programReading });
createStructureView({ structure: $('structure') });
createResult({ output: $('output'), download: $('download'), copyOutput: $('copy-output') },
  { nameOfDownload: downloadName });
startFollowing({ problems });
followAddress();
keepWorkOnLeaving();
createExamplesMenu({ button: $('examples'), menu: $('examples-menu') });
createKeysHelp({ dialog: $('keys-dialog'), close: $('keys-close') }, { page: document });
createPaneSplitter({ splitter: $('pane-splitter') });

const fileInput = $('file');

$('form').addEventListener('submit', (event) => {
  event.preventDefault();
  changed({ explicit: true });
});

// The main function's name: edited work is named after it, and the
// output follows it.
nameField().addEventListener('input', () => {
  nameChanged();
  changed();
});

$('save-program').addEventListener('click', saveProgram);
document.addEventListener('keydown', (event) => {
  if ((event.ctrlKey || event.metaKey) && !event.altKey && !event.shiftKey && event.key.toLowerCase() === 's') {
    event.preventDefault();
    saveProgram();
  }
});

// Opens `file` as the program, from its exact bytes; over edited work
// only if so answered.
async function openFile(file) {
  if (!file) return;
  if (isEdited() && !await askToReplace(`the file ${file.name}`, `Open ${file.name}`)) {
    fileInput.value = '';
    return;
  }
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

// The program to open: after a reload, this tab's newest work (the
// address may lag behind it); else the program of the address (this
// tab's work where it is the same bytes, so that edited work stays
// edited; over this tab's edited work only if so answered); else this
// tab's work, the work saved last, a file the browser kept across a
// reload, or the first example.
(async () => {
  const shared = await readAddress();
  const mine = await tabWork();
  if (mine && reloaded()) {
    await openWork(mine);
    return;
  }
  if (shared && shared.program) {
    if (mine && (sameBytes(mine.bytes, shared.program) ||
        (mine.edited && !await askToReplace('the link\'s program', 'Open the link\'s program')))) {
      await openWork(mine, sameBytes(mine.bytes, shared.program) ? shared.name : null);
    } else {
      await openShared(shared);
    }
    return;
  }
  await openShared(shared);
  const kept = mine || await newestWork();
  if (kept) {
    await openWork(kept, shared ? shared.name : null);
    return;
  }
  if (fileInput.files[0]) return openFile(fileInput.files[0]);
  await loadProgram(textToBytes(EXAMPLES.sum.text), EXAMPLES.sum.file,
    { name: nameField().value || EXAMPLES.sum.name, meta: `example ${EXAMPLES.sum.file}`, quiet: true });
  // The address stays bare until the user changes something.
  keepAddress();
})();

// Format: the program laid out by the server, one undo step.
$('format').addEventListener('click', () => {
  formatProgram(editor.view);
  editor.view.focus();
});
