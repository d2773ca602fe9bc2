// The page: a program editor whose output, problems and address follow
// every edit, on the command's own converter and checker. This module
// wires the page's parts together and holds its controls:
//   follow.js         runs every change, keeps what is shown the newest's
//   engine_client.js  the engine, on the page or in a worker
//   program.js        the program's editor and the bytes converted
//   result.js         the Output pane, Download and Copy output
//   problems.js       the engine's results as rows of problems
//   problems_view.js  the Problems list
//   address.js        the address as a link to the program
import { changed } from './follow.js';
import { keepAddress, openAddress } from './address.js';
import { $, nameInput, setBusy } from './page.js';
import { loadProgram, onProgramChange } from './program.js';
import { textToBytes } from './text.js';
import sumExample from '../examples/sum.txt';
import menuExample from '../examples/menu.txt';
import countdownExample from '../examples/countdown.txt';

const EXAMPLES = {
  sum: { text: sumExample, name: 'MAIN', file: 'sum.txt' },
  menu: { text: menuExample, name: 'MENU', file: 'menu.txt' },
  countdown: { text: countdownExample, name: 'MAIN', file: 'countdown.txt' },
};
const fileInput = $('file');

onProgramChange(changed);

$('form').addEventListener('submit', (event) => {
  event.preventDefault();
  changed({ explicit: true });
});

nameInput.addEventListener('input', () => changed());

$('examples').addEventListener('change', () => {
  const example = EXAMPLES[$('examples').value];
  if (!example) return;
  loadProgram(textToBytes(example.text), example.file, { name: example.name, meta: `example ${example.file}` });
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

// The program of the address, else a file the browser kept across a
// reload, else the first example.
(async () => {
  if (await openAddress()) return;
  if (fileInput.files[0]) return openFile(fileInput.files[0]);
  loadProgram(textToBytes(sumExample), 'sum.txt',
    { name: nameInput.value || 'MAIN', meta: 'example sum.txt', quiet: true });
  // The address stays bare until the user changes something.
  keepAddress();
})();
