// What the program in the editor is, kept in the editor's own state so
// that undo and redo bring it back with the text: where it came from and
// what it is called, its exact bytes while the text is as they gave it,
// whether it can be edited, its line ends, and whether it was edited
// since it was opened. Opening a program replaces it in the same step as
// the text, so that undo gives back the program before, its name and the
// main function's name included; the first edit of a program opened
// marks it edited in the step of that edit, so that undoing every edit
// makes it the program opened again.
import { Compartment, EditorState, StateEffect, StateField, Text, Transaction } from '@codemirror/state';
import { invertedEffects } from '@codemirror/commands';
import { lineSeparatorOf } from './text.js';

// A program's description: `fileName` names it (and its download while
// it is not `edited`), `meta` says where it comes from, `bytes` are its
// exact bytes (null once edited: the text is converted as UTF-8),
// `oneBytePerChar` where the text shows a byte per character,
// `whyReadOnly` why it cannot be edited ('' where it can), `asText`
// where it was read-only and is now edited as text, `lineBreak` its line
// ends, `name` the main function's name it brings (null for none).
const EMPTY_INFO = {
  fileName: 'program.txt', meta: '', bytes: null, oneBytePerChar: false, whyReadOnly: '', asText: false,
  lineBreak: '\n', name: null, edited: false,
};

// Replaces the description: { next, previous, opened }, `opened` where a
// program was opened (or such an opening undone or redone).
export const setInfo = StateEffect.define();

export const infoField = StateField.define({
  create: () => EMPTY_INFO,
  update(info, tr) {
    for (const effect of tr.effects) if (effect.is(setInfo)) info = effect.value.next;
    return info;
  },
});

// The line ends the text is split at: a setting of the editor's own,
// which no field can compute.
const lineBreaks = new Compartment();

// The effects that describe the program as `next`, `previous` the
// description before, `opened` where a program is opened.
export function describeAs(next, previous, opened = false) {
  return [setInfo.of({ next, previous, opened }), lineBreaks.reconfigure(EditorState.lineSeparator.of(next.lineBreak))];
}

// Undo gives back the description before, line ends included.
const undoneWithText = invertedEffects.of((tr) => tr.effects.filter((e) => e.is(setInfo))
  .flatMap((e) => describeAs(e.value.previous, e.value.next, e.value.opened)));

// The first edit of a program opened makes it edited work: no longer the
// file or example it was, its exact bytes given up.
const markEdited = EditorState.transactionExtender.of((tr) => {
  if (!tr.docChanged || tr.effects.some((e) => e.is(setInfo))) return null;
  const info = tr.startState.field(infoField);
  if (info.edited) return null;
  return { effects: setInfo.of({ next: { ...info, edited: true, bytes: null, name: null }, previous: { ...info, name: null } }) };
});

// Whether `text`, lines joined by `separator`, holds line ends the
// editor did not split at: a bare LF where lines end in CR LF, a CR LF
// where they end in LF.
function misreadLineEnds(text, separator) {
  return separator === '\r\n' ? /(?<!\r)\n/.test(text) : text.includes('\r\n');
}

// Text typed, pasted or dropped is split at its own line ends, never
// shown as one line: put in place of the whole program, it brings its
// line ends with it (those the program then has); put into a part of it,
// its line ends become the program's.
const ownLineEnds = EditorState.transactionFilter.of((tr) => {
  if (!tr.docChanged || !tr.isUserEvent('input') || tr.effects.some((e) => e.is(setInfo))) return tr;
  const info = tr.startState.field(infoField);
  const separator = info.lineBreak;
  const inserts = [];
  let misread = false;
  tr.changes.iterChanges((from, to, fromB, toB, inserted) => {
    const text = inserted.sliceString(0, inserted.length, separator);
    misread ||= misreadLineEnds(text, separator);
    inserts.push({ from, to, text });
  });
  if (!misread) return tr;
  const userEvent = tr.annotation(Transaction.userEvent);
  const whole = tr.startState.doc.length;
  if (inserts.length === 1 && inserts[0].from === 0 && inserts[0].to === whole) {
    const lineBreak = lineSeparatorOf(inserts[0].text);
    const insert = Text.of(inserts[0].text.split(lineBreak));
    return {
      changes: { from: 0, to: whole, insert }, selection: { anchor: insert.length }, scrollIntoView: true, userEvent,
      effects: describeAs({ ...info, lineBreak, edited: true, bytes: null, name: null }, { ...info, name: null }),
    };
  }
  const changes = tr.startState.changes(inserts.map(({ from, to, text }) => ({ from, to,
    insert: Text.of((separator === '\r\n' ? text.replace(/(?<!\r)\n/g, '\r\n') : text.replace(/\r\n/g, '\n'))
      .split(separator)) })));
  return { changes, selection: tr.startState.selection.map(changes, 1), scrollIntoView: true, userEvent };
});

// The editor's extensions that keep the description.
export function programInfo() {
  return [
    infoField, undoneWithText, markEdited, ownLineEnds,
    EditorState.readOnly.from(infoField, (info) => info.whyReadOnly !== ''),
    lineBreaks.of(EditorState.lineSeparator.of(EMPTY_INFO.lineBreak)),
  ];
}
