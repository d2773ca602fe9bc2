// What the page and the engine's worker both hold: the layout of the
// Problems' table of columns and the order of its rows, and whether bytes
// are UTF-8. A plain script, since a worker made from the text of
// `veldorEngine` imports no module: the build puts it in front of
// engine.js (frame/bundle.cmake), and the page's modules take it through
// shared.js.

// Who found a row, as the table's column `converter` keeps it: the
// checker (0), the converter (1) or both (2).
const PROBLEM_SOURCES = ['check', 'convert', 'both'];

// The columns of a table of `count` problem rows, empty. Row i is at
// line[i], column[i] (1-based bytes; line 0 is a row with no position),
// its token from byte offset[i] to end[i] (-1 where it has none), of kind
// kinds[kind[i]], an error where error[i], found by
// PROBLEM_SOURCES[converter[i]], its text text.slice(textStart[i],
// textStart[i + 1]).
function problemColumns(count) {
  return {
    count,
    line: new Uint32Array(count), column: new Uint32Array(count),
    offset: new Float64Array(count), end: new Float64Array(count),
    kind: new Uint16Array(count), kinds: [], error: new Uint8Array(count), converter: new Uint8Array(count),
    text: '', textStart: new Uint32Array(count + 1),
  };
}

// The order of two problem rows given as (line, column, converter):
// by position, those with none last, the checker's before the
// converter's at one place.
function compareProblemPlaces(lineA, columnA, converterA, lineB, columnB, converterB) {
  const a = lineA || Infinity;
  const b = lineB || Infinity;
  return a - b || columnA - columnB || converterA - converterB;
}

// The text of `bytes` read as UTF-8; null where they are not valid UTF-8.
function utf8TextOf(bytes) {
  try {
    return new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);
  } catch (e) {
    return null;
  }
}

// Whether `bytes` are valid UTF-8.
function isUtf8(bytes) {
  return utf8TextOf(bytes) !== null;
}

// For the page's modules (shared.js), which cannot read a script's names.
globalThis.veldorShared = { PROBLEM_SOURCES, problemColumns, compareProblemPlaces, utf8TextOf, isUtf8 };
