// The problems marked in the program editor: each token underlined whole,
// a sign in the gutter by each line that has one (its shape telling an
// error from a warning), the problem's text on hover. Only what is on
// screen is drawn, from the table of rows (problem_table.js), so that a
// program with ninety thousand problems costs no more to scroll or edit
// than one with none. The rows belong to the text they were found in;
// edits since (a program too large to follow each keystroke) move the
// marks with the text until newer rows come.
import { StateEffect, StateField } from '@codemirror/state';
import { Decoration, EditorView, GutterMarker, ViewPlugin, gutter, hoverTooltip } from '@codemirror/view';
import { placeOf } from './problem_table.js';
import { placeAt, rowSpan, rowStart } from './problem_places.js';

// Shows the rows { table, order, reading, current } of the text as it is
// now: `order` the rows shown (null for all), `reading` how the text was
// read ({ oneBytePerChar, lineBreakBytes }), `current` the row gone to
// (-1 for none).
const setProblems = StateEffect.define();
// Makes row `value` the current one (-1 for none).
const setCurrent = StateEffect.define();

// The rows marked, the text they were found in (`doc`), and the changes
// made to it since (`mapping`, null for none).
const problemsField = StateField.define({
  create: () => ({ table: null, order: null, reading: null, current: -1, doc: null, mapping: null }),
  update(value, tr) {
    let next = value;
    if (tr.docChanged && value.table)
      next = { ...next, mapping: next.mapping ? next.mapping.composeDesc(tr.changes.desc) : tr.changes.desc };
    for (const effect of tr.effects) {
      if (effect.is(setProblems)) next = { ...effect.value, doc: tr.state.doc, mapping: null };
      else if (effect.is(setCurrent)) next = { ...next, current: effect.value };
    }
    return next;
  },
});

// `pos` of the text now as a position of the text the rows were found
// in.
function backward(field, pos, assoc) {
  return field.mapping ? field.mapping.invertedDesc.mapPos(pos, assoc) : pos;
}

// The span of row `i` in the text the rows were found in, moved to the
// text now; its end no further than `limit` (a position of the text they
// were found in).
function spanNow(field, i, limit) {
  const span = rowSpan(field.doc, field.table, i, field.reading, limit);
  if (!span || !field.mapping) return span;
  const from = field.mapping.mapPos(span.from, 1);
  return { from, to: Math.max(from, field.mapping.mapPos(span.to, -1)) };
}

// Calls `visit(i)` for each row shown on the lines, of the text the rows
// were found in, from `first` to `last`.
function eachRowOfLines(field, first, last, visit) {
  const { table, order } = field;
  const end = placeOf(table, order, last + 1, 1);
  for (let at = placeOf(table, order, first, 1); at < end; at++) visit(order ? order[at] : at);
}

// Whether any of the text now from `from` to `to` is of the text the
// rows were found in: none is after that text was replaced whole (another
// program opened), whose rows no longer belong and are not walked through
// at all.
function keepsAny(field, from, to) {
  if (!field.mapping) return true;
  let kept = false;
  field.mapping.iterGaps((posA, posB, length) => {
    if (length > 0 && posB < to && posB + length > from) kept = true;
  });
  return kept;
}

// The marks under the tokens on screen.
function underlines(view) {
  const field = view.state.field(problemsField);
  if (!field.table || field.table.count === 0) return Decoration.none;
  const marks = [];
  for (const { from, to } of view.visibleRanges) {
    if (!keepsAny(field, from, to)) continue;
    const start = backward(field, from, -1);
    const stop = backward(field, to, 1);
    eachRowOfLines(field, field.doc.lineAt(start).number, field.doc.lineAt(stop).number, (i) => {
      const span = spanNow(field, i, stop);
      if (!span || span.to < from || span.from > to) return;
      const className = 'cm-problem ' + (field.table.error[i] ? 'cm-problem-error' : 'cm-problem-warning') +
        (i === field.current ? ' cm-problem-current' : '');
      marks.push(Decoration.mark({ class: className }).range(span.from, span.to));
    });
  }
  return Decoration.set(marks, true);
}

const underlinePlugin = ViewPlugin.fromClass(class {
  constructor(view) { this.decorations = underlines(view); }
  update(update) {
    if (update.docChanged || update.viewportChanged ||
        update.startState.field(problemsField) !== update.state.field(problemsField))
      this.decorations = underlines(update.view);
  }
}, { decorations: (plugin) => plugin.decorations });

// The gutter's sign of a line with problems: a cross for an error, a
// triangle for a warning, so that the two differ in shape as well as in
// colour.
class ProblemSign extends GutterMarker {
  constructor(error) {
    super();
    this.error = error;
  }
  eq(other) { return other.error === this.error; }
  toDOM() {
    const sign = document.createElement('span');
    sign.className = 'cm-problem-sign ' + (this.error ? 'cm-problem-sign-error' : 'cm-problem-sign-warning');
    sign.textContent = this.error ? '\u2716' : '\u25b2';
    return sign;
  }
}
const ERROR_SIGN = new ProblemSign(true);
const WARNING_SIGN = new ProblemSign(false);

const signGutter = gutter({
  class: 'cm-problem-gutter',
  lineMarker(view, block) {
    const field = view.state.field(problemsField);
    if (!field.table || field.table.count === 0) return null;
    const line = field.doc.lineAt(backward(field, block.from, 1)).number;
    let sign = null;
    eachRowOfLines(field, line, line, (i) => {
      if (field.table.error[i]) sign = ERROR_SIGN;
      else if (!sign) sign = WARNING_SIGN;
    });
    return sign;
  },
  lineMarkerChange: (update) => update.startState.field(problemsField) !== update.state.field(problemsField),
  initialSpacer: () => WARNING_SIGN,
});

// The problems of the token under the pointer, in a tooltip.
const problemHover = hoverTooltip((view, pos) => {
  const field = view.state.field(problemsField);
  if (!field.table) return null;
  const at = backward(field, pos, 1);
  const line = field.doc.lineAt(at).number;
  const found = [];
  eachRowOfLines(field, line, line, (i) => {
    const span = spanNow(field, i, at + 1);
    if (span && span.from <= pos && pos <= span.to) found.push({ i, span });
  });
  if (found.length === 0) return null;
  return {
    pos: Math.min(...found.map((f) => f.span.from)),
    end: Math.max(...found.map((f) => f.span.to)),
    above: true,
    create() {
      const dom = document.createElement('div');
      dom.className = 'cm-problem-tooltip';
      for (const { i } of found) {
        const item = document.createElement('p');
        const severity = document.createElement('strong');
        severity.textContent = field.table.error[i] ? 'Error: ' : 'Warning: ';
        const { text, kinds, kind, textStart } = field.table;
        // A mistake both tools found: the finding, then the converter's warning.
        item.append(severity, `${text.slice(textStart[i], textStart[i + 1]).replace('\n', ' \u2014 VELDOR: ')} [${kinds[kind[i]]}]`);
        dom.append(item);
      }
      return { dom };
    },
  };
});

// Marks along the scrollbar: where in the whole text the problems lie, a
// mark a pixel row at most (an error's over a warning's), so that ninety
// thousand problems make no more marks than the bar is high. Drawn anew
// when the rows or the editor's height change, not at every keystroke,
// and in the editor's measuring after an update (its height read with
// the rest of the layout, the marks written after), not in the update
// itself: for a large program that comes with its problems, a task of its
// own.
const problemRuler = ViewPlugin.fromClass(class {
  constructor(view) {
    this.ruler = document.createElement('div');
    this.ruler.className = 'cm-problem-ruler';
    this.ruler.setAttribute('aria-hidden', 'true');
    view.dom.append(this.ruler);
    this.drawn = null;
    this.height = 0;
    this.measure = {
      key: this,
      read: (v) => ({ height: v.dom.clientHeight, ruler: this.ruler.clientHeight }),
      write: (heights, v) => {
        const field = v.state.field(problemsField);
        const drawn = this.drawn;
        if (!drawn || field.table !== drawn.table || field.order !== drawn.order || field.doc !== drawn.doc ||
            heights.height !== this.height) this.draw(field, heights);
      },
    };
    view.requestMeasure(this.measure);
  }
  update(update) {
    update.view.requestMeasure(this.measure);
  }
  draw(field, heights) {
    this.drawn = field;
    this.height = heights.height;
    const { table, order, doc } = field;
    const count = table ? (order ? order.length : table.count) : 0;
    const height = Math.max(1, Math.floor(heights.ruler || heights.height));
    const pixels = new Uint8Array(height);  // 0 none, 1 a warning, 2 an error
    const lines = doc ? doc.lines : 1;
    for (let at = 0; at < count; at++) {
      const i = order ? order[at] : at;
      if (!table.line[i]) continue;
      const y = Math.min(height - 1, Math.floor(((table.line[i] - 1) / lines) * height));
      pixels[y] = Math.max(pixels[y], table.error[i] ? 2 : 1);
    }
    const marks = [];
    for (let y = 0; y < height; y++) {
      if (!pixels[y]) continue;
      const mark = document.createElement('span');
      mark.className = 'cm-ruler-mark ' + (pixels[y] === 2 ? 'cm-ruler-error' : 'cm-ruler-warning');
      mark.style.top = `${y}px`;
      marks.push(mark);
    }
    this.ruler.replaceChildren(...marks);
  }
  destroy() {
    this.ruler.remove();
  }
});

// The editor's extensions that mark problems.
export function problemMarks() {
  return [problemsField, underlinePlugin, signGutter, problemHover, problemRuler];
}

// Marks `table`'s rows in `view`, for its text as it is now: `order` the
// rows shown (null for all), `reading` how the text was read,
// `current` the row gone to.
export function markProblems(view, { table, order, reading, current = -1 }) {
  view.dispatch({ effects: setProblems.of({ table, order, reading, current }) });
}

// Makes row `i` the current one (-1 for none).
export function markCurrent(view, i) {
  if (view.state.field(problemsField).current !== i) view.dispatch({ effects: setCurrent.of(i) });
}

// The span of row `i` in the text now, whole (its start alone, and a
// character, unless `whole`: a token may run on for megabytes); null
// where it has no place.
export function problemSpan(state, i, whole = true) {
  const field = state.field(problemsField);
  if (!field.table) return null;
  if (whole) return spanNow(field, i, field.doc.length);
  const start = rowStart(field.doc, field.table, i, field.reading);
  return start === null ? null : spanNow(field, i, start + 1);
}

// The place { line, column } in the text the rows were found in of the
// cursor: the rows' own terms, to find the problem nearest to it.
export function cursorPlace(state) {
  const field = state.field(problemsField);
  const doc = field.doc || state.doc;
  const oneBytePerChar = field.reading ? field.reading.oneBytePerChar : false;
  return placeAt(doc, backward(field, state.selection.main.head, -1), oneBytePerChar);
}
