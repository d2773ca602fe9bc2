// The output view: the converted text, read-only, with its line ends
// marked.
import { EditorState, RangeSetBuilder } from '@codemirror/state';
import { EditorView, Decoration, ViewPlugin, WidgetType } from '@codemirror/view';
import { documentOf } from './big_text.js';
import { commonExtensions } from './code_view.js';
import { followCursor, lineMarks } from './line_marks.js';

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

// The output's view, once made.
let outputView = null;
export function outputEditorView() {
  return outputView;
}

// The output view in `parent`, read-only, labelled by `labelId`. Its line
// separator is CR LF, the output's own, so that copying a selection gives
// the DOS text the download holds.
export function createOutputView(parent, labelId) {
  const view = new EditorView({
    parent,
    state: EditorState.create({ doc: '', extensions: outputExtensions(labelId) }),
  });
  outputView = view;
  return {
    // Shows `text`, the output's lines separated by CR LF. Only the part
    // that differs from what is shown is replaced, so that the place the
    // reader scrolled to stays put while the program is edited.
    // A very large output is replaced whole: the comparison would cost
    // more than it keeps. A large one is split into lines a piece at a
    // time.
    // Resolves to the number of lines, or null where `current()` said
    // meanwhile that the text is no longer to be shown; `clock`
    // (big_text.js) lets the page draw between pieces.
    async show(text, current = () => true, clock = undefined) {
      const next = await documentOf(text, '\r\n', current, clock);
      if (next === null) return null;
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
    lineMarks(),
    followCursor('output', { userOnly: true }),
    EditorView.contentAttributes.of({ 'aria-labelledby': labelId, 'aria-readonly': 'true', tabindex: '0' }),
  ];
}
