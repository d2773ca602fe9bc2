// The program editor: a CodeMirror view with line numbers, undo, search,
// the program's colours and its problems marked (problem_marks.js).
import { EditorState, Prec, Transaction } from '@codemirror/state';
import { EditorView, keymap, rectangularSelection, crosshairCursor } from '@codemirror/view';
import { history, historyKeymap, indentWithTab, isolateHistory } from '@codemirror/commands';
import { StreamLanguage, bracketMatching, syntaxHighlighting } from '@codemirror/language';
import { classHighlighter } from '@lezer/highlight';
import { gotoLine, searchPanelOpen } from '@codemirror/search';
import { commonExtensions } from './code_view.js';
import { nextSpan, startState } from './highlight.js';
import { cursorPlace, markCurrent, markProblems, problemMarks, problemSpan } from '../problems/problem_marks.js';
import { describeAs, infoField, programInfo, setInfo } from './program_info.js';

// The program's colours: spans and classes from highlight.js, which
// follows the converter's token reader, given CodeMirror's names for the
// classes (the page's style sheet colours their tok-* classes). A quoted
// name is coloured as a string.
const STYLES = {
  keyword: 'keyword', 'label-name': 'labelName', opening: 'bracket', closing: 'bracket',
  string: 'string', name: 'string', number: 'number', comment: 'comment', other: null,
};

// CodeMirror reads no further into a line once a span starts past this
// many characters of it, and would carry the state of that place into the
// next line; the rest of such a line is read here in one piece, unstyled,
// so that a string opened in it still colours the lines below it.
const LONGEST_READ = 10_000;

// The calculator language, as far as colours go; '@' comments out a line.
const calculatorLanguage = StreamLanguage.define({
  name: 'calculator',
  startState,
  copyState: (state) => ({ ...state }),
  token(stream, state) {
    if (stream.pos > LONGEST_READ) {
      for (let at = stream.pos; at < stream.string.length;) at = nextSpan(stream.string, at, state).end;
      stream.pos = stream.string.length;
      return null;
    }
    const { end, kind } = nextSpan(stream.string, stream.pos, state);
    stream.pos = end;
    return kind === null ? null : STYLES[kind];
  },
  languageData: { commentTokens: { line: '@' } },
});

// The program editor in `parent`, its content labelled by the element
// `labelId` and described by the element `describedBy` (its keys). `onChange({ opened, info })` follows every change of the
// text or of the program's description (program_info.js): `opened` where
// a program was opened, or its opening undone or redone, `info` the
// description where it changed, else null. `extensions` add to it (the
// language server's navigation, the marked lines).
export function createProgramEditor(parent, labelId, describedBy, onChange, extensions = []) {
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: '',
      extensions: [
        ...commonExtensions(),
        history(),
        programInfo(),
        bracketMatching(),
        rectangularSelection(),
        crosshairCursor(),
        calculatorLanguage,
        syntaxHighlighting(classHighlighter),
        problemMarks(),
        keymap.of([...historyKeymap, indentWithTab]),
        // Ctrl+G (and Alt+G) goes to a line, as in other playgrounds; with
        // the search panel open it finds the next match, as there.
        Prec.high(keymap.of([
          { key: 'Mod-g', run: (view) => !searchPanelOpen(view.state) && gotoLine(view) },
          { key: 'Alt-g', run: gotoLine },
        ])),
        EditorView.contentAttributes.of({ 'aria-labelledby': labelId, 'aria-describedby': describedBy,
          tabindex: '0', spellcheck: 'false',
          autocapitalize: 'off', autocorrect: 'off' }),
        EditorView.updateListener.of((update) => {
          const effects = update.transactions.flatMap((tr) => tr.effects.filter((e) => e.is(setInfo)));
          if (!update.docChanged && effects.length === 0) return;
          onChange({ opened: effects.some((e) => e.value.opened), info: effects.length ? update.state.field(infoField) : null });
        }),
        extensions,
      ],
    }),
  });

  return {
    view,
    // The text as it is converted, with the line ends it was given.
    text: () => view.state.sliceDoc(),
    // The text as a document (a CodeMirror Text).
    doc: () => view.state.doc,
    // The description of the program (program_info.js).
    info: () => view.state.field(infoField),
    // Opens `doc` (a CodeMirror Text) as the program described by `info`,
    // `previous` the description of the program it replaces: one step
    // that undo takes back, never joined with the typing just before or
    // after it.
    open(doc, info, previous) {
      view.dispatch({
        changes: { from: 0, to: view.state.doc.length, insert: doc },
        selection: { anchor: 0 },
        effects: [...describeAs(info, previous, true), EditorView.scrollIntoView(0)],
        annotations: isolateHistory.of('full'),
      });
    },
    // Describes the program anew (the text unchanged), not as a step of
    // undo.
    describe(info) {
      view.dispatch({ effects: describeAs(info, view.state.field(infoField)),
        annotations: Transaction.addToHistory.of(false) });
    },
    // Puts the focus in the editor.
    focus() {
      view.focus();
    },
    // Marks the problems of `table` (problem_table.js) in the gutter and
    // under their tokens: those of `order` (null for all), the text read
    // as `reading`, row `current` the one gone to.
    markProblems(table, order, reading, current) {
      markProblems(view, { table, order, reading, current });
    },
    // Makes row `i` the problem gone to (-1 for none).
    markCurrent(i) {
      markCurrent(view, i);
    },
    // The span { from, to } of the token of problem row `i` (whole, or
    // only where it starts), or null.
    problemSpan: (i, whole = true) => problemSpan(view.state, i, whole),
    // The cursor's line and byte column, in the terms of the problems
    // marked.
    cursorPlace: () => cursorPlace(view.state),
    // The cursor's position.
    cursor: () => view.state.selection.main.head,
    // The text from `from` to `to`.
    slice: (from, to) => view.state.sliceDoc(from, to),
    // Whether the text can be edited.
    readOnly: () => view.state.readOnly,
    // Puts the cursor at `at`, in the middle of the view, and the focus in
    // the editor if `focus`.
    placeCursor(at, focus) {
      view.dispatch({ selection: { anchor: at }, effects: EditorView.scrollIntoView(at, { y: 'center' }) });
      if (focus) view.focus();
    },
    // Makes every change of `changes` ({ from, to, insert }, apart from
    // each other), as one step that undo takes back.
    replaceAll(changes) {
      view.dispatch({ changes, userEvent: 'input.fix' });
    },
    // Makes the changes of one fix (`changes`, { from, to, insert }, in
    // order, apart from each other), as one step that undo takes back,
    // the cursor behind the last, in view.
    applyFix(changes) {
      const last = changes[changes.length - 1];
      const end = view.state.changes(changes).mapPos(last.to, 1);
      view.dispatch({ changes, selection: { anchor: end }, userEvent: 'input.fix', scrollIntoView: true });
    },
  };
}
