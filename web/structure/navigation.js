// Going about the program from the editor, through the language server
// (lsp_transport.js): F12 or Ctrl+click (Cmd+click on a Mac) on a jump
// goes to its label (or says why there is none); Shift+F12 lists every jump to a label and the label
// itself; F2 renames a label and every jump to it; resting the pointer on
// a jump or a label tells what it is; label names complete after GOTOGL;
// Shift+Alt+F (and the Format button) lays the program out.
import { EditorView, keymap, showDialog } from '@codemirror/view';
import {
  LSPPlugin, closeReferencePanel, findReferences, formatDocument, hoverTooltips, jumpToDefinition,
  serverCompletion,
} from '@codemirror/lsp-client';
import { client, PROGRAM_URI } from './lsp_transport.js';

// Whether `event` holds the platform's command key: Cmd on a Mac, else
// Ctrl.
function commandKey(event) {
  return /Mac|iPhone|iPad/.test(navigator.platform) ? event.metaKey : event.ctrlKey;
}

// Ctrl+click (Cmd+click): the cursor goes where the click was, and on to
// the label of the jump there, if it is one.
function goToOnClick(event, view) {
  if (event.button !== 0 || !commandKey(event) || event.altKey || event.shiftKey) return false;
  const pos = view.posAtCoords({ x: event.clientX, y: event.clientY });
  if (pos === null) return false;
  event.preventDefault();
  view.focus();
  view.dispatch({ selection: { anchor: pos }, userEvent: 'select.pointer' });
  goToLabel(view);
  return true;
}

// Says `text` in a dialog at the top of the editor, as the client says
// its own failures.
function say(view, text) {
  showDialog(view, { label: text, class: 'cm-lsp-message cm-lsp-message-error', top: true });
}

// F12: goes to the label of the jump at the cursor, as the server finds
// it; where it finds none, says why the jump goes nowhere.
function goToLabel(view) {
  const plugin = LSPPlugin.get(view);
  if (!plugin) return false;
  client.sync();
  client.withMapping((mapping) => client.request('textDocument/definition', {
    textDocument: { uri: PROGRAM_URI }, position: plugin.toPosition(view.state.selection.main.head),
  }).then((answer) => {
    const target = Array.isArray(answer) ? answer[0] : answer;
    if (!target || target.uri !== PROGRAM_URI) {
      say(view, 'Nothing to go to: no GLABEL of this program defines the name at the cursor. ' +
        'A GOTOGL to a name no label has goes to no label: on the calculator it evaluates the name.');
      return;
    }
    const at = mapping.getMapping(PROGRAM_URI) ? mapping.mapPosition(PROGRAM_URI, target.range.start)
      : plugin.fromPosition(target.range.start, view.state.doc);
    view.dispatch({ selection: { anchor: at }, scrollIntoView: true, userEvent: 'select.definition' });
  }, (error) => say(view, `Cannot go to a label: ${error.message || error}`)));
  return true;
}

// F2: asks the server which name stands at the cursor (a label's or a
// jump's, whatever characters it holds), asks for the new one in a
// dialog at the foot of the editor, and applies the server's edits: the
// label and every jump to it. The server refuses a name that would not
// read back as one token or that another label has, and says why.
function renameLabel(view) {
  const plugin = LSPPlugin.get(view);
  if (!plugin) return false;
  if (view.state.readOnly) {
    say(view, 'This program is shown read-only: choose Edit as text before renaming a label.');
    return true;
  }
  client.sync();
  const textDocument = { uri: PROGRAM_URI };
  const position = plugin.toPosition(view.state.selection.main.head);
  client.request('textDocument/prepareRename', { textDocument, position }).then((prepared) => {
    if (!prepared) return;
    const old = prepared.placeholder;
    const { close, result } = showDialog(view, {
      label: `New name for ${old}`,
      input: { name: 'name', value: old, spellcheck: 'false', autocomplete: 'off' },
      focus: true,
      submitLabel: 'Rename',
      class: 'cm-lsp-rename-panel',
    });
    result.then((form) => {
      view.dispatch({ effects: close });
      view.focus();
      const name = form && form.elements.namedItem('name').value;
      if (name && name !== old) rename(view, prepared.range.start, name);
    });
  }, (error) => say(view, `Cannot rename here: ${error.message || error}`));
  return true;
}

// Renames the name at `start` (the server's position, before any later
// typing) to `name`.
function rename(view, start, name) {
  client.sync();
  client.withMapping((mapping) => client.request('textDocument/rename',
    { textDocument: { uri: PROGRAM_URI }, position: start, newName: name }).then((answer) => {
    const edits = answer && answer.changes && answer.changes[PROGRAM_URI];
    if (!edits || !edits.length) return;
    view.dispatch({
      changes: edits.map((edit) => ({
        from: mapping.mapPosition(PROGRAM_URI, edit.range.start),
        to: mapping.mapPosition(PROGRAM_URI, edit.range.end),
        insert: edit.newText,
      })),
      userEvent: 'rename',
    });
  }, (error) => say(view, `Cannot rename: ${error.message || error}`)));
}

// The buttons that do what F12, Shift+F12 and F2 do, for a phone, which
// has no such keys: each acts at the cursor of `view`, the focus back in
// the editor.
export function navigationButtons(view, { goTo, references, rename: renameButton }) {
  const act = (command) => () => {
    view.focus();
    command(view);
  };
  goTo.addEventListener('click', act(goToLabel));
  references.addEventListener('click', act(findReferences));
  renameButton.addEventListener('click', act(renameLabel));
}

// Shift+Alt+F and the Format button: the server lays the program out as
// VELDOR-format does, with the editor's indentation (two spaces), and
// its edits are one change, which one undo takes back.
export function formatProgram(view) {
  if (view.state.readOnly) {
    say(view, 'This program is shown read-only: choose Edit as text before formatting it.');
    return true;
  }
  return formatDocument(view);
}

// The program editor's part of it, for createProgramEditor.
export function navigationExtensions() {
  return [
    client.plugin(PROGRAM_URI, 'veldor'),
    serverCompletion(),
    hoverTooltips(),
    keymap.of([
      { key: 'F12', run: goToLabel, preventDefault: true },
      { key: 'Shift-F12', run: findReferences, preventDefault: true },
      { key: 'Escape', run: closeReferencePanel },
      { key: 'F2', run: renameLabel, preventDefault: true },
      { key: 'Shift-Alt-f', run: formatProgram, preventDefault: true },
    ]),
    EditorView.domEventHandlers({ mousedown: goToOnClick }),
  ];
}
