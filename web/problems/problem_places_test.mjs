// Where a problem's token stands in the editor's text, from the engine's
// line, byte column and byte span: a whole token, in UTF-8 or a byte per
// character, across line ends of one or two bytes, cut at a limit.
//
//   node --test problem_places_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Text } from '@codemirror/state';
import { tableOf } from './problem_table.js';
import { placeAt, rowSpan } from './problem_places.js';

const UTF8_LF = { oneBytePerChar: false, lineBreakBytes: 1 };
const UTF8_CRLF = { oneBytePerChar: false, lineBreakBytes: 2 };

// The text row 0 marks, for a row at `line`:`column` of `bytes` bytes.
function marked(lines, line, column, bytes, reading, limit) {
  const doc = Text.of(lines);
  const table = tableOf([{ line, column, offset: 100, end: 100 + bytes, kind: 'k', text: '', source: 'check' }]);
  const span = rowSpan(doc, table, 0, reading, limit);
  return span && doc.sliceString(span.from, span.to, '|');
}

test('a token is marked whole, its bytes counted as UTF-8 or one a character', () => {
  assert.equal(marked(['  GOTOGL LOPP END'], 1, 10, 4, UTF8_LF), 'LOPP');
  // ÉTAPE is six bytes; after "€ " (four bytes) it starts at byte column 5.
  assert.equal(marked(['€ ÉTAPE X'], 1, 5, 6, UTF8_LF), 'ÉTAPE');
  assert.equal(marked(['😀ÉT X'], 1, 1, 7, UTF8_LF), '😀ÉT');
  assert.equal(marked(['\u00c9T X'], 1, 1, 2, { oneBytePerChar: true, lineBreakBytes: 1 }), '\u00c9T');
  // A token of no bytes (a place only) marks one character.
  assert.equal(marked(['ABC'], 1, 2, 0, UTF8_LF), 'B');
  assert.equal(marked(['ABC'], 3, 1, 1, UTF8_LF), null, 'past the last line');
  assert.equal(marked(['ABC'], 0, 0, 1, UTF8_LF), null, 'a row with no place');
});

test('a string across lines is marked to its end, a line end one or two bytes, no further than the limit', () => {
  const lines = ['X "AB', 'CD" Y'];
  // "AB + line end + CD" : 3 + 1 + 3 bytes with LF, 3 + 2 + 3 with CR LF.
  assert.equal(marked(lines, 1, 3, 7, UTF8_LF), '"AB|CD"');
  assert.equal(marked(lines, 1, 3, 8, UTF8_CRLF), '"AB|CD"');
  assert.equal(marked(lines, 1, 3, 8, UTF8_CRLF, 7), '"AB|C');
  assert.equal(marked(lines, 1, 3, 99, UTF8_LF), '"AB|CD" Y', 'to the end of the text at most');
});

test('the cursor\'s place in the engine\'s terms: line and byte column', () => {
  const doc = Text.of(['GLABEL ÉTÉ', 'GOTOGL ÉTÉ']);
  assert.deepEqual(placeAt(doc, 0, false), { line: 1, column: 1 });
  assert.deepEqual(placeAt(doc, 9, false), { line: 1, column: 11 });
  assert.deepEqual(placeAt(doc, doc.line(2).from + 8, true), { line: 2, column: 9 });
});
