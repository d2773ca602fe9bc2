// The structure beside the text: the segments as the calculator will
// store them, from the language server's outline (the main one first,
// under the main function's name), each with its source lines and the
// bytes of output its store takes, from the converter's origins of the
// output lines; and the ties between the two views: choosing an output
// line marks the source line it came from, and the cursor's line in the
// program marks the output lines it gave. Jump lines of the output say
// where they go.
import { EditorView } from '@codemirror/view';
import { client, PROGRAM_URI, setMainName } from './lsp_transport.js';
import { onCursorLine, setLineMarks } from '../editor/line_marks.js';
import { outputEditorView } from '../editor/output_view.js';
import { createProblemList } from '../problems/problem_list.js';
import { $, nameField } from '../frame/page.js';
import { editor, oneBytePerChar } from '../editor/program.js';
import { jumpNameBytes, outputLinesOf, segmentSizes, sourceLinesOf, sourceMap } from './source_map.js';
import { bytesToText, sizeText } from '../editor/text.js';
import { budget, yieldToPage } from '../editor/big_text.js';

let list = null;    // the Structure list's element, given to createStructureView
let shown = null;   // { map, doc, symbols }: the conversion on screen, its program's text and outline
let lastSymbols = [];  // the outline last read, for the notes until the newer one comes
let active = 0;     // the segment the list's cursor is on

// The outline last asked of the server, and of which text and main
// function name: a large program's structure is shown twice, with its
// output and again once the origins of its lines come, and its outline
// (tens of thousands of segments, a long message to read) is asked for
// once.
let outline = { doc: null, name: null, symbols: null };

// An output of more lines than this has its segments' list made in a
// task of its own.
const BIG_MAP = 100_000;

// How many segments are made into symbols before the clock is asked
// whether the page should draw.
const SYMBOLS_AT_ONCE = 2_000;

// The symbols of the server's outline in columns (the page asks for it
// so): an object a segment, as the protocol's outline has them, made a
// few thousand at a time, the page drawing between them once a task has
// run its share.
async function symbolsOf(columns) {
  if (!columns || Array.isArray(columns)) return columns;
  const { names, details, ranges, selectionRanges, kept } = columns;
  const range = (numbers, i) => ({
    start: { line: numbers[4 * i], character: numbers[4 * i + 1] },
    end: { line: numbers[4 * i + 2], character: numbers[4 * i + 3] },
  });
  const symbols = new Array(names.length);
  const clock = budget();
  for (let i = 0; i < names.length; i++) {
    symbols[i] = { name: names[i], detail: details[i], range: range(ranges, i),
      selectionRange: range(selectionRanges, i), kept: kept[i] };
    if (i % SYMBOLS_AT_ONCE === SYMBOLS_AT_ONCE - 1) await clock.pause();
  }
  return symbols;
}

// The server's outline of `doc` with the main function `name`.
function outlineOf(doc, name) {
  if (outline.doc === doc && outline.name === name) return outline.symbols;
  client.sync();
  const asked = { doc, name, symbols: null };
  asked.symbols = client.request('textDocument/documentSymbol', { textDocument: { uri: PROGRAM_URI } })
    .then(symbolsOf);
  asked.symbols.catch(() => { if (outline === asked) outline = { doc: null, name: null, symbols: null }; });
  outline = asked;
  return asked.symbols;
}

// The conversion of the program on screen, its bytes `input`, came with
// `map`, the origins of its output lines as the engine gives them ({ words,
// withSource }, null where there are none): the views are tied again, and
// the outline asked for.
export function showStructure(map, input) {
  const view = editor.view;
  const state = { map: map ? sourceMap(map.words, input, map.withSource) : null, doc: view.state.doc, symbols: null };
  shown = state;
  showCurrentStructure();
  markOutputOf(view.state.doc.lineAt(view.state.selection.main.head).number);
  setLineMarks(outputEditorView(), { noteOf: jumpNotes(state.map, lastSymbols) });
  list.setAttribute('aria-busy', 'true');
  setMainName(nameField().value);
  outlineOf(state.doc, nameField().value).then(async (symbols) => {
    // The list of a large output's segments is made in a task of its
    // own, after the one that read the map.
    if (state.map && state.map.count > BIG_MAP) await yieldToPage();
    // Only the outline of the text converted is shown beside its output.
    if (shown !== state || editor.view.state.doc !== state.doc) return;
    state.symbols = lastSymbols = symbols || [];
    render(state);
  }, (error) => {
    if (shown === state) showNoStructure(`The structure could not be read: ${error.message || error}.`);
  });
}

// There is no output for the program on screen, and so no structure.
export function showNoStructure(sentence = 'No structure: there is no output for this program.') {
  shown = null;
  showCurrentStructure();
  setLineMarks(outputEditorView(), { lines: [], noteOf: () => null });
  setLineMarks(editor.view, { lines: [] });
  rowsOf = { symbols: [], sizes: [] };
  segments.reset(0);
  list.hidden = true;
  list.setAttribute('aria-busy', 'false');
  $('structure-count').textContent = '';
  $('structure-empty').textContent = sentence;
  $('structure-empty').hidden = false;
  list.dataset.shown = $('result').dataset.shown || '';
}

// The structure on screen is of the program before the edits since: it
// stays, dimmed and said to be out of date, and choosing a segment does
// nothing until it is the program's again.
export function structureOutOfDate() {
  if (!shown) return;
  $('structure-pane').classList.add('stale');
  $('structure-stale').hidden = false;
}

// The structure on screen is the program's.
function showCurrentStructure() {
  $('structure-pane').classList.remove('stale');
  $('structure-stale').hidden = true;
}

// Whether the structure on screen is of the text in the editor.
function current() {
  return shown && shown.symbols && editor.view.state.doc === shown.doc;
}

// The source lines, first and last (from 1), of a symbol's range.
function linesOfRange(range) {
  const first = range.start.line + 1;
  const last = Math.max(first, range.end.character === 0 && range.end.line > range.start.line
    ? range.end.line : range.end.line + 1);
  return { first, last };
}

// "line 4" or "lines 4–9".
function linesText({ first, last }) {
  return first === last ? `line ${first}` : `lines ${first}–${last}`;
}

// The segments a jump enters, by name: those the server's outline says
// are kept under their names.
function keptSegments(symbols) {
  const kept = new Map();
  for (const symbol of symbols) if (symbol.kept) kept.set(symbol.name, symbol);
  return kept;
}

// The note of each jump line of the output of `map`: the line of the
// segment it enters, by the outline `symbols`.
function jumpNotes(map, symbols) {
  if (!map) return () => null;
  const utf8 = !oneBytePerChar();
  let kept = null;  // made at the first jump line asked of
  return (line) => {
    const bytes = jumpNameBytes(map, line);
    if (!bytes) return null;
    kept ??= keptSegments(symbols);
    const target = kept.get(bytesToText(bytes, utf8));
    if (!target) return '\u2192 no label of this name: the name is evaluated';
    return `\u2192 line ${(target.selectionRange || target.range).start.line + 1}`;
  };
}

let rowsOf = { symbols: [], sizes: [] };  // what the rows show
let segments = null;  // the list of segments, made by createStructureView

// Makes the Structure list in `elements.structure`: one stop of the
// keyboard, only the rows in sight made (a large program has tens of
// thousands), as the Problems list; and ties the cursor's line in either
// view to the lines of the other.
export function createStructureView(elements) {
  list = elements.structure;
  segments = createProblemList(list, {
    idPrefix: 'segment-',
    renderRow: (i, element) => renderSegment(i, element),
    onCurrent: (i) => { if (i >= 0) active = i; },
    onChoose: (i) => choose(i),
  });
  onCursorLine('program', (line) => markOutputOf(line));
  onCursorLine('output', (line) => markSourceOf(line));
}

// Fills `element` with segment i: its name, what it is, its source
// lines, the bytes its store takes.
function renderSegment(i, element) {
  const { symbols, sizes } = rowsOf;
  const symbol = symbols[i];
  element.classList.add('segment');
  element.replaceChildren();
  const part = (className, text) => {
    const span = document.createElement('span');
    span.className = className;
    span.textContent = text;
    element.append(span, ' ');
  };
  part('segment-name', symbol.name);
  part('segment-kind', symbol.detail || (i === 0 ? 'main function' : 'label'));
  part('segment-lines', linesText(linesOfRange(symbol.range)));
  part('segment-bytes', sizes.length === symbols.length ? sizeText(sizes[i]) : 'size unknown');
}

// Fills the list and the jump notes from the outline and the map.
function render(state) {
  const { symbols, map } = state;
  rowsOf = { symbols, sizes: map ? segmentSizes(map) : [] };
  const count = symbols.length;
  list.hidden = count === 0;
  segments.reset(count, count ? Math.min(active, count - 1) : -1);
  list.setAttribute('aria-busy', 'false');
  $('structure-empty').hidden = true;
  $('structure-count').textContent = `${count.toLocaleString('en')} ${count === 1 ? 'segment' : 'segments'}`;
  setLineMarks(outputEditorView(), { noteOf: jumpNotes(map, symbols) });
  list.dataset.shown = $('result').dataset.shown || '';
}

// Chooses segment `i`: the editor's cursor goes to its label (the start
// of the program for the first), and the focus with it.
function choose(i) {
  if (!current()) {
    structureOutOfDate();
    return;
  }
  if (!shown.symbols[i]) return;
  active = i;
  const symbol = shown.symbols[i];
  const view = editor.view;
  const { line, character } = (symbol.selectionRange || symbol.range).start;
  const target = view.state.doc.line(Math.min(line + 1, view.state.doc.lines));
  const at = Math.min(target.from + character, target.to);
  view.dispatch({ selection: { anchor: at }, effects: EditorView.scrollIntoView(at, { y: 'center' }),
    userEvent: 'select' });
  view.focus();
}

// The source line `line` was chosen (the cursor went there): its output
// lines are marked, and brought into sight.
function markOutputOf(line) {
  const view = outputEditorView();
  if (!shown || !shown.map || editor.view.state.doc !== shown.doc) return;
  setLineMarks(view, { lines: outputLinesOf(shown.map, line), scroll: true });
  setLineMarks(editor.view, { lines: [] });
}

// The output line `line` was chosen: the program editor shows the source
// line it came from, marked alone, without taking the focus.
function markSourceOf(line) {
  if (!shown || !shown.map || editor.view.state.doc !== shown.doc) return;
  const from = sourceLinesOf(shown.map, line);
  const lines = [];
  if (from) for (let l = from.first; l <= from.last; l++) lines.push(l);
  setLineMarks(editor.view, { lines, scroll: true });
  setLineMarks(outputEditorView(), { lines: [] });
}
