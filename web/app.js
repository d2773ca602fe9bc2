// The page: a program editor whose output, problems and address follow
// every edit, on the command's own converter and checker. This module
// wires the page's parts together and holds its controls:
//   follow.js         runs every change, keeps what is shown the newest's
//   engine_client.js  the engine, on the page or in a worker
//   program.js        the program's editor and the bytes converted
//   program_info.js   what the program is, undone and redone with it
//   result.js         the Output pane, its status, Download and Copy output
//   problems.js       the engine's results as rows of problems
//   problem_table.js  the rows as one table of columns
//   problems_view.js  the Problems pane, F8, quick fixes (kinds.js)
//   problem_list.js   the list, one stop of the keyboard, drawn in sight
//   problem_marks.js  the problems marked in the editor
//   examples.js       the Examples menu
//   address.js        the address as a link to the program
//   work_store.js     the program kept in the browser across a reload
import { changed } from './follow.js';
import { keepAddress, openShared, readAddress } from './address.js';
import { EXAMPLES } from './examples.js';
import { $, nameInput, setBusy } from './page.js';
import { formatProgram } from './navigation.js';
import { editor, loadProgram, onProgramChange } from './program.js';
import { textToBytes } from './text.js';
import { restoreWork } from './work_store.js';

const fileInput = $('file');

onProgramChange(changed);

$('form').addEventListener('submit', (event) => {
  event.preventDefault();
  changed({ explicit: true });
});

nameInput.addEventListener('input', () => changed());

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

// The program of the address (as the browser kept it, where it kept
// these very bytes for this tab: a reload), else the work the browser
// kept, else a file the browser kept across a reload, else the first
// example.
(async () => {
  const shared = await readAddress();
  if (shared && shared.program) {
    if (!await restoreWork({ name: shared.name, sameAs: shared.program })) await openShared(shared);
    return;
  }
  await openShared(shared);
  if (await restoreWork({ name: shared ? shared.name : null })) return;
  if (fileInput.files[0]) return openFile(fileInput.files[0]);
  await loadProgram(textToBytes(EXAMPLES.sum.text), EXAMPLES.sum.file,
    { name: nameInput.value || EXAMPLES.sum.name, meta: `example ${EXAMPLES.sum.file}`, quiet: true });
  // The address stays bare until the user changes something.
  keepAddress();
})();

// Format: the program laid out by the server, one undo step.
$('format').addEventListener('click', () => {
  formatProgram(editor.view);
  editor.view.focus();
});
