// The program editor: a CodeMirror view with line numbers, undo, search,
// the program's colours and its problems marked.
import { EditorState, Compartment } from '@codemirror/state';
import { EditorView, keymap, rectangularSelection, crosshairCursor } from '@codemirror/view';
import { history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { StreamLanguage, bracketMatching, syntaxHighlighting } from '@codemirror/language';
import { lintGutter, setDiagnostics } from '@codemirror/lint';
import { classHighlighter } from '@lezer/highlight';
import { commonExtensions } from './code_view.js';
import { nextSpan, startState } from './highlight.js';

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
// `labelId`. `onChange()` follows every change of the text; `extensions`
// add to it (the language server's navigation, the marked lines).
export function createProgramEditor(parent, labelId, onChange, extensions = []) {
  const readOnly = new Compartment();
  const separator = new Compartment();
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: '',
      extensions: [
        ...commonExtensions(),
        history(),
        bracketMatching(),
        rectangularSelection(),
        crosshairCursor(),
        calculatorLanguage,
        syntaxHighlighting(classHighlighter),
        lintGutter(),
        keymap.of([...historyKeymap, indentWithTab]),
        readOnly.of(EditorState.readOnly.of(false)),
        separator.of(EditorState.lineSeparator.of('\n')),
        EditorView.contentAttributes.of({ 'aria-labelledby': labelId, tabindex: '0', spellcheck: 'false',
          autocapitalize: 'off', autocorrect: 'off' }),
        EditorView.updateListener.of((update) => {
          if (update.docChanged) onChange();
        }),
        extensions,
      ],
    }),
  });

  return {
    view,
    // The text as it is converted, with the line ends it was given.
    text: () => view.state.sliceDoc(),
    // Puts `text` in the editor with line ends `lineBreak`, editable or
    // not; one step that undo takes back.
    load(text, lineBreak, editable) {
      view.dispatch({
        effects: [
          separator.reconfigure(EditorState.lineSeparator.of(lineBreak)),
          readOnly.reconfigure(EditorState.readOnly.of(!editable)),
        ],
      });
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
    },
    // Lets the text be edited again.
    makeEditable() {
      view.dispatch({ effects: readOnly.reconfigure(EditorState.readOnly.of(false)) });
    },
    // Puts the focus in the editor.
    focus() {
      view.focus();
    },
    // Marks the problems, each { line, column, text, kind, severity? }, in
    // the gutter and under the text; `toOffset(lineText, column)` places a
    // column in its line.
    mark(problems, toOffset) {
      const diagnostics = [];
      for (const p of problems) {
        if (!p.line || p.line > view.state.doc.lines) continue;
        const line = view.state.doc.line(p.line);
        const from = line.from + toOffset(line.text, p.column);
        diagnostics.push({
          from, to: Math.min(line.to, from + 1),
          severity: p.severity === 'error' ? 'error' : 'warning',
          message: `${p.text} [${p.kind}]`,
        });
      }
      view.dispatch(setDiagnostics(view.state, diagnostics));
    },
    // Puts the cursor at `column` of line `line`, in view, and the focus
    // in the editor.
    goTo(line, column, toOffset) {
      const target = view.state.doc.line(Math.min(line, view.state.doc.lines));
      const at = target.from + toOffset(target.text, column);
      view.dispatch({ selection: { anchor: at }, scrollIntoView: true,
        effects: EditorView.scrollIntoView(at, { y: 'center' }) });
      view.focus();
    },
  };
}
