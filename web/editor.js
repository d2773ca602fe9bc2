// The page's two CodeMirror views: the program editor and the output,
// which shows the converted text with its line ends.
import { EditorState, Compartment, RangeSetBuilder, Text } from '@codemirror/state';
import {
  EditorView, Decoration, ViewPlugin, WidgetType, keymap, lineNumbers,
  highlightActiveLine, highlightActiveLineGutter, highlightSpecialChars,
  drawSelection, rectangularSelection, crosshairCursor,
} from '@codemirror/view';
import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { search, searchKeymap, highlightSelectionMatches } from '@codemirror/search';
import { StreamLanguage, bracketMatching, syntaxHighlighting } from '@codemirror/language';
import { lintGutter, setDiagnostics } from '@codemirror/lint';
import { classHighlighter } from '@lezer/highlight';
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

// Colours and sizes of both views, from the page's own colour variables,
// so that light and dark follow the style sheet.
const theme = EditorView.theme({
  '&': { color: 'var(--ink)', backgroundColor: 'var(--code-ground)', height: '100%' },
  '.cm-scroller': { fontFamily: 'var(--mono)', lineHeight: '1.45' },
  '.cm-content': { caretColor: 'var(--ink)' },
  '.cm-cursor, .cm-dropCursor': { borderLeftColor: 'var(--ink)' },
  '.cm-gutters': {
    backgroundColor: 'var(--gutter-ground)', color: 'var(--gutter-ink)',
    borderRight: '1px solid var(--line)',
  },
  '.cm-activeLine': { backgroundColor: 'var(--active-line)' },
  '.cm-activeLineGutter': { backgroundColor: 'var(--active-line)', color: 'var(--ink)' },
  '&.cm-focused .cm-selectionBackground, .cm-selectionBackground, .cm-content ::selection':
    { backgroundColor: 'var(--selection)' },
  '.cm-panels': { backgroundColor: 'var(--paper)', color: 'var(--ink)' },
  '.cm-panels.cm-panels-top': { borderBottom: '1px solid var(--line)' },
  '.cm-textfield, .cm-button': { color: 'var(--ink)' },
  '.cm-specialChar': { color: 'var(--bad)' },
  '.cm-searchMatch': { backgroundColor: 'var(--search-match)', outline: '1px solid var(--accent)' },
  '.cm-searchMatch.cm-searchMatch-selected': { backgroundColor: 'var(--selection)' },
  '.cm-tooltip': { backgroundColor: 'var(--paper)', color: 'var(--ink)', borderColor: 'var(--line)' },
});

// The keyboard habits of a code editor, search and undo among them.
function commonExtensions() {
  return [
    lineNumbers(),
    highlightActiveLineGutter(),
    highlightSpecialChars({ addSpecialChars: /\r/ }),
    drawSelection(),
    highlightActiveLine(),
    highlightSelectionMatches(),
    search({ top: true }),
    keymap.of([...searchKeymap, ...defaultKeymap]),
    theme,
  ];
}

// The program editor in `parent`, its content labelled by the element
// `labelId`. `onChange(view)` follows every change of the text.
export function createProgramEditor(parent, labelId, onChange) {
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
          if (update.docChanged) onChange(view);
        }),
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
    // Marks the problems, each { line, column, text, kind }, in the gutter
    // and under the text.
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
    // Puts the cursor at `offset` of line `line`, in view, and the focus in
    // the editor.
    goTo(line, toOffset, column) {
      const target = view.state.doc.line(Math.min(line, view.state.doc.lines));
      const at = target.from + toOffset(target.text, column);
      view.dispatch({ selection: { anchor: at }, scrollIntoView: true,
        effects: EditorView.scrollIntoView(at, { y: 'center' }) });
      view.focus();
    },
  };
}

// The line-end mark of the output: CR LF, shown after every line that has
// one.
class LineEnd extends WidgetType {
  eq() { return true; }
  toDOM() {
    const mark = document.createElement('span');
    mark.className = 'cm-line-end';
    mark.textContent = '\u21b5';
    mark.setAttribute('aria-hidden', 'true');
    return mark;
  }
  ignoreEvent() { return false; }
}
const lineEnd = Decoration.widget({ widget: new LineEnd(), side: 1 });

// Marks the line ends of the visible lines: every line but the last has
// one.
const lineEnds = ViewPlugin.fromClass(class {
  constructor(view) { this.decorations = this.build(view); }
  update(update) {
    if (update.docChanged || update.viewportChanged) this.decorations = this.build(update.view);
  }
  build(view) {
    const builder = new RangeSetBuilder();
    const doc = view.state.doc;
    for (const { from, to } of view.visibleRanges) {
      for (let pos = from; pos <= to;) {
        const line = doc.lineAt(pos);
        if (line.number < doc.lines) builder.add(line.to, line.to, lineEnd);
        pos = line.to + 1;
      }
    }
    return builder.finish();
  }
}, { decorations: (plugin) => plugin.decorations });

// The largest output, in characters old and new together, whose change
// is found by comparison so that only that part is replaced.
const COMPARE_LIMIT = 2_000_000;

// The output view in `parent`, read-only, labelled by `labelId`. Its line
// separator is CR LF, the output's own, so that copying a selection gives
// the DOS text the download holds.
export function createOutputView(parent, labelId) {
  const view = new EditorView({
    parent,
    state: EditorState.create({ doc: '', extensions: outputExtensions(labelId) }),
  });
  return {
    view,
    // Shows `text`, the output's lines separated by CR LF. Only the part
    // that differs from what is shown is replaced, so that the place the
    // reader scrolled to stays put while the program is edited.
    // A large output is replaced whole: the comparison would cost more
    // than it keeps. Gives the number of lines.
    show(text) {
      const next = Text.of(text.split('\r\n'));
      const old = view.state.doc;
      if (old.length + next.length > COMPARE_LIMIT) {
        view.dispatch({ changes: { from: 0, to: old.length, insert: next } });
        return next.lines;
      }
      if (next.eq(old)) return next.lines;
      // Compared with each line end as one character that no decoded
      // text holds (a lone surrogate), so that positions are the view's
      // and a line end never matches a character within a line.
      const a = old.sliceString(0, old.length, '\udfff');
      const b = next.sliceString(0, next.length, '\udfff');
      const shorter = Math.min(a.length, b.length);
      let start = 0;
      while (start < shorter && a.charCodeAt(start) === b.charCodeAt(start)) start++;
      let end = 0;
      while (end < shorter - start &&
             a.charCodeAt(a.length - 1 - end) === b.charCodeAt(b.length - 1 - end)) end++;
      view.dispatch({ changes: { from: start, to: a.length - end,
        insert: next.slice(start, b.length - end) } });
      return next.lines;
    },
  };
}

// The output view's configuration.
function outputExtensions(labelId) {
  return [
    ...commonExtensions(),
    EditorState.readOnly.of(true),
    EditorState.lineSeparator.of('\r\n'),
    lineEnds,
    EditorView.contentAttributes.of({ 'aria-labelledby': labelId, 'aria-readonly': 'true', tabindex: '0' }),
  ];
}
