// Marked lines in either view: the source line an output line came from,
// or the output lines a source line gave, and beside an output jump line
// a note of where it goes. Marks are set whole by the page and follow the
// text's changes until the next set.
import { RangeSetBuilder, StateEffect, StateField } from '@codemirror/state';
import { Decoration, EditorView, ViewPlugin, WidgetType } from '@codemirror/view';

// Sets the marked lines, { lines: [numbers, ascending] }, and where given
// `noteOf(line)`, the note of a line or null.
const setMarks = StateEffect.define();

const markedLine = Decoration.line({ class: 'cm-linked-line' });

// A note at the end of a line, such as "→ LOOP, line 7".
class Note extends WidgetType {
  constructor(text) {
    super();
    this.text = text;
  }
  eq(other) { return other.text === this.text; }
  toDOM() {
    const note = document.createElement('span');
    note.className = 'cm-jump-note';
    note.textContent = this.text;
    return note;
  }
  ignoreEvent() { return false; }
}

// The marked lines' decorations in `doc`, lines past its end left out.
function decorate(doc, lines) {
  const builder = new RangeSetBuilder();
  for (const line of lines) {
    if (line >= 1 && line <= doc.lines) builder.add(doc.line(line).from, doc.line(line).from, markedLine);
  }
  return builder.finish();
}

const noNotes = () => null;

const marks = StateField.define({
  create: () => ({ lines: [], noteOf: noNotes, decorations: Decoration.none }),
  update(value, tr) {
    let { lines, noteOf } = value;
    let changed = false;
    for (const effect of tr.effects) {
      if (!effect.is(setMarks)) continue;
      if (effect.value.lines) lines = effect.value.lines;
      if (effect.value.noteOf) noteOf = effect.value.noteOf;
      changed = true;
    }
    if (changed) return { lines, noteOf, decorations: decorate(tr.state.doc, lines) };
    if (tr.docChanged) return { lines, noteOf, decorations: value.decorations.map(tr.changes) };
    return value;
  },
  provide: (field) => EditorView.decorations.from(field, (value) => value.decorations),
});

// The notes of the visible lines, from the field's `noteOf`: however
// many jumps an output has, only those in sight are drawn.
const notes = ViewPlugin.fromClass(class {
  constructor(view) { this.decorations = this.build(view); }
  update(update) {
    if (update.docChanged || update.viewportChanged ||
        update.startState.field(marks).noteOf !== update.state.field(marks).noteOf)
      this.decorations = this.build(update.view);
  }
  build(view) {
    const { noteOf } = view.state.field(marks);
    const builder = new RangeSetBuilder();
    if (noteOf === noNotes) return builder.finish();
    const doc = view.state.doc;
    for (const { from, to } of view.visibleRanges) {
      for (let pos = from; pos <= to;) {
        const line = doc.lineAt(pos);
        const text = noteOf(line.number);
        if (text) builder.add(line.to, line.to, Decoration.widget({ widget: new Note(text), side: 2 }));
        pos = line.to + 1;
      }
    }
    return builder.finish();
  }
}, { decorations: (plugin) => plugin.decorations });

// The extension that keeps a view's marks and notes.
export function lineMarks() {
  return [marks, notes];
}

// Marks `lines` in `view` (and sets `noteOf`, where given); with
// `scroll`, brings the first into sight where it is out of it, in the
// middle of the view, without moving the cursor or the focus, and
// scrolling the view alone, never the page around it.
export function setLineMarks(view, { lines, noteOf, scroll = false }) {
  view.dispatch({ effects: setMarks.of({ lines, noteOf }) });
  if (scroll && lines && lines.length && lines[0] <= view.state.doc.lines) {
    const from = view.state.doc.line(lines[0]).from;
    const { top, bottom } = view.lineBlockAt(from);
    const box = view.scrollDOM;
    const padding = view.documentPadding.top;
    if (top + padding < box.scrollTop || bottom + padding > box.scrollTop + box.clientHeight)
      box.scrollTop = Math.max(0, padding + (top + bottom) / 2 - box.clientHeight / 2);
  }
}

// What follows the cursor's line in each view, by name: set by the page
// once both views exist (structure_view.js).
const cursorListeners = {};

// Calls the listener set for `name` with the cursor's line (from 1) and
// the view whenever the cursor moves to another place, by the user's
// own hand alone where `userOnly` (a click or a key, not a change of the
// text); not for a change of the text itself, which the page follows
// once the text is converted.
export function followCursor(name, { userOnly = false } = {}) {
  return EditorView.updateListener.of((update) => {
    if (!update.selectionSet || update.docChanged || !cursorListeners[name]) return;
    if (userOnly && !update.transactions.some((tr) => tr.isUserEvent('select'))) return;
    cursorListeners[name](update.state.doc.lineAt(update.state.selection.main.head).number, update.view);
  });
}

// Sets what follows the cursor of the views named `name`.
export function onCursorLine(name, listener) {
  cursorListeners[name] = listener;
}
