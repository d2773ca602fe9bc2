// The program on screen: the editor, the program's description
// (program_info.js: its name, where it came from, its exact bytes while
// the text is as they gave it), and the bytes that are converted: a
// file's (or a link's) exact bytes, kept until the text is edited, or the
// editor's text as UTF-8. A program edited since it was opened is no
// longer the file or example it was: it is named after the main function
// (or `program`), never after what it replaced.
import { PIECE, budget, bytesOf, documentOf, yieldToPage } from './big_text.js';
import { createProgramEditor } from './editor.js';
import { followCursor, lineMarks } from './line_marks.js';
import { navigationButtons, navigationExtensions } from '../structure/navigation.js';
import { $, nameField } from '../frame/page.js';
import { decodeBytes, whyNotEditable, lineSeparatorOf, sizeText } from './text.js';

let openedQuietly = true;  // the program being opened leaves the page where it is scrolled
let opening = 0;           // counts the programs opened, the newest the one to show

// The program editor, made by createProgram.
export let editor = null;

// Makes the program editor in `elements.editor`, with the buttons
// `elements.goTo`, `references` and `rename` for a phone and
// `elements.editAnyway`; `onChange` follows every change of the program,
// given its options ({ explicit, quiet, opened }). Gives the editor.
export function createProgram(elements, { onChange }) {
  editor = createProgramEditor(elements.editor, 'program-label', 'program-keys', ({ opened, info }) => {
    if (info) showInfo(info);
    onChange({ explicit: opened, quiet: opened ? openedQuietly : false, opened });
    openedQuietly = true;
  }, [navigationExtensions(), lineMarks(), followCursor('program')]);
  navigationButtons(editor.view, { goTo: elements.goTo, references: elements.references, rename: elements.rename });
  // The editor's text is to be converted as UTF-8 from now on.
  elements.editAnyway.addEventListener('click', () => {
    editor.describe({ ...editor.info(), whyReadOnly: '', bytes: null, oneBytePerChar: false, asText: true,
      edited: true, name: null });
    editor.focus();
  });
  return editor;
}

// Says on the page what the program is: its name and where it comes
// from, why it is read-only, and the main function's name it brings.
function showInfo(info) {
  if (info.name !== null) nameField().value = info.name;
  $('program-meta').textContent = info.edited ? `${programName()}.txt, edited` : info.meta;
  $('program-notice').hidden = info.whyReadOnly === '' && !info.asText;
  $('edit-anyway').hidden = info.whyReadOnly === '';
  $('program-notice-text').textContent = info.whyReadOnly
    ? `This program is shown read-only because ${info.whyReadOnly}: ` +
      'it is converted from its exact bytes, shown one character per byte. ' +
      'Editing it as text would convert what the editor shows as UTF-8 instead, changing those bytes.'
    : 'Editing as text: the program is now converted as the UTF-8 of what the editor shows. ' +
      'Bytes that were not UTF-8 are now the UTF-8 of the characters shown for them.';
}

// The name of edited work: the main function's, where it makes a plain
// file name, else `program`.
function programName() {
  const name = nameField().value;
  return /^[\p{L}\p{N}_-]{1,64}$/u.test(name) ? name : 'program';
}

// Whether the editor shows the bytes one character each (they are not
// UTF-8 text, or hold NUL), rather than as UTF-8.
export function oneBytePerChar() {
  return editor.info().oneBytePerChar;
}

// The name of the download: the program file's with `.out`, or for
// edited work its name with `.out`.
export function downloadName() {
  const info = editor.info();
  if (info.edited) return `${programName()}.out`;
  const dot = info.fileName.lastIndexOf('.');
  return (dot > 0 ? info.fileName.slice(0, dot) : info.fileName) + '.out';
}

// The name Save program gives the program: the file's, or for edited
// work its name with `.txt`.
export function programFileName() {
  const info = editor.info();
  return info.edited ? `${programName()}.txt` : info.fileName;
}

// The program's description, as the page keeps it across a reload: its
// file name, where it comes from, whether it was edited.
export function programDescription() {
  const { fileName, meta, edited } = editor.info();
  return { fileName, meta, edited };
}

// Whether the program was typed, pasted or changed since it was opened.
export function isEdited() {
  return editor.info().edited;
}

// The least number of bytes the program holds: its size, or, for text
// (whose UTF-8 takes at least a byte a character), its characters and
// the whole of each line end (a CR LF is two bytes, where the editor
// counts one), so that an ASCII text's size is told exactly.
export function inputSizeAtLeast() {
  const info = editor.info();
  if (info.bytes) return info.bytes.length;
  const doc = editor.doc();
  return doc.length + (info.lineBreak.length - 1) * (doc.lines - 1);
}

// The bytes to convert now; null where `current()` says, while a large
// text is encoded a piece at a time, that they are no longer wanted.
// `clock` (big_text.js) lets the page draw between pieces.
export async function currentInput(current = () => true, clock = budget()) {
  const info = editor.info();
  return info.bytes ? info.bytes.slice() : bytesOf(editor.doc(), info.lineBreak, current, clock);
}

// How the editor's text was read from the bytes: a byte per character or
// UTF-8, and the bytes of a line end.
export function programReading() {
  const info = editor.info();
  return { oneBytePerChar: info.oneBytePerChar, lineBreakBytes: info.lineBreak.length };
}

// Opens `bytes` in the editor as the program, exactly: editable where
// they are UTF-8 text with no NUL, else read-only with a notice saying
// why. `fileName` names the download; `name`, where given, is the main
// function's; `meta` says where the program comes from; `edited` where
// it is edited work brought back. One step that undo takes back, the
// main function's name with it. A large program is split into lines a
// piece at a time; false where a newer one was opened meanwhile.
export async function loadProgram(bytes, fileName, { name = null, meta = null, quiet = false, edited = false } = {}) {
  const ticket = ++opening;
  const current = () => ticket === opening;
  const clock = budget();
  // Each step of a large program may be a task of its own.
  const step = async () => {
    await clock.pause();
    return current();
  };
  const { text, utf8 } = decodeBytes(bytes);
  if (!await step()) return false;
  const why = whyNotEditable(bytes, utf8);
  const lineBreak = lineSeparatorOf(text);
  if (!await step()) return false;
  const doc = await documentOf(text, lineBreak, current, clock);
  // The editor takes a large text in a task of its own.
  if (doc !== null && doc.length > PIECE) await yieldToPage();
  if (doc === null || !current()) return false;
  const info = {
    fileName, meta: meta ?? `${fileName}, ${sizeText(bytes.length)}`, bytes: edited && !why ? null : bytes,
    oneBytePerChar: why !== '', whyReadOnly: why, asText: false, lineBreak, name, edited: edited && !why,
  };
  openedQuietly = quiet;
  editor.open(doc, info, { ...editor.info(), name: nameField().value });
  return true;
}

// The main function's name changed: edited work is named after it, and
// its name follows.
export function nameChanged() {
  if (editor.info().edited) showInfo({ ...editor.info(), name: null });
}
