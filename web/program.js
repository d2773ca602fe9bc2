// The program on screen: the editor, and the bytes that are converted,
// either a file's (or a link's) exact bytes, kept until the text is
// edited, or the editor's text as UTF-8.
import { createProgramEditor } from './editor.js';
import { followCursor, lineMarks } from './line_marks.js';
import { navigationExtensions } from './navigation.js';
import { $, nameInput } from './page.js';
import {
  decodeBytes, textToBytes, whyNotEditable, lineSeparatorOf, columnToOffset, sizeText,
} from './text.js';

const program = {
  bytes: null,            // the exact bytes, while the text is as they gave it
  fileName: 'program.txt',  // names the download
  oneBytePerChar: false,  // the text shows the bytes one character each
};
let loading = false;  // the editor is being loaded, not edited

// What follows every change of the program, given its options
// ({ explicit, quiet }): set once by the page (app.js).
let changed = () => {};
export function onProgramChange(callback) {
  changed = callback;
}

export const editor = createProgramEditor($('editor'), 'program-label', () => {
  if (loading) return;
  program.bytes = null;
  changed();
}, [navigationExtensions(), lineMarks(), followCursor('program')]);

// The bytes to convert now.
export function currentInput() {
  return program.bytes ? program.bytes.slice() : textToBytes(editor.text());
}

// The name of the program's file.
export function programFileName() {
  return program.fileName;
}

// Whether the editor shows the bytes one character each (they are not
// UTF-8 text, or hold NUL), rather than as UTF-8.
export function oneBytePerChar() {
  return program.oneBytePerChar;
}

// The column of a problem as an offset in its line of the editor.
export function toOffset(text, column) {
  return columnToOffset(text, column, program.oneBytePerChar);
}

// Loads `bytes` into the editor as the program, exactly: editable where
// they are UTF-8 text with no NUL, else read-only with a notice saying
// why. `fileName` names the download; `name`, where given, is the main
// function's; `meta` says where the program comes from.
export function loadProgram(bytes, fileName, { name = null, meta = null, quiet = false } = {}) {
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
  if (name !== null) nameInput.value = name;
  $('program-meta').textContent = meta ?? `${fileName}, ${sizeText(bytes.length)}`;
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
  editor.focus();
  changed();
});
