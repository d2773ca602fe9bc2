// The ties between output and source lines, from the converter's origins
// of the lines: which source lines each output line came from, which
// output lines a source line gave, a jump's name, each segment's bytes.
//
//   node --test source_map_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { LINE_KIND, jumpNameBytes, outputLinesOf, segmentSizes, sourceLinesOf, sourceMap } from './source_map.js';

const { frame: F, token: T, jump: J, break: B } = LINE_KIND;

// "\<< 1 GLABEL L1\r\n2 GOTOGL\nL1 \>>" and the origins the converter
// notes for it (convert/pass_test.cc): kind, start, name, end, size,
// segment for each output line, then the source lines of its first and
// last byte as the engine counts them.
const program = new TextEncoder().encode('\\<< 1 GLABEL L1\r\n2 GOTOGL\nL1 \\>>');
const words = Int32Array.from([
  F, 0, 0, 0, 5, -1, 0, 0,      // \<<
  T, 0, 0, 3, 5, 0, 1, 1,       // \<<
  T, 4, 4, 5, 3, 0, 1, 1,       // 1
  B, 6, 13, 15, 4, 0, 1, 1,     // L1
  B, 6, 13, 15, 5, 0, 1, 1,     // \>>
  B, 6, 13, 15, 12, 0, 1, 1,    // 'MAIN' STO
  B, 6, 13, 15, 5, 1, 1, 1,     // \<<
  T, 17, 17, 18, 3, 1, 2, 2,    // 2
  J, 19, 26, 28, 19, 1, 2, 3,   // #6FD1h SYSEVAL L1
  T, 29, 29, 32, 5, 1, 3, 3,    // \>>
  F, 0, 0, 0, 6, 1, 0, 0,       // 'L1'
  F, 0, 0, 0, 7, 1, 0, 0,       //  STO
  F, 0, 0, 0, 3, -1, 0, 0,      // \>>
]);

test('an output line leads to the source lines it came from; the header and trailer to none', () => {
  const map = sourceMap(words, program);
  assert.equal(sourceLinesOf(map, 1), null);
  assert.deepEqual(sourceLinesOf(map, 3), { first: 1, last: 1 });
  // The four lines of a segment break, to its label.
  for (const line of [4, 5, 6, 7]) assert.deepEqual(sourceLinesOf(map, line), { first: 1, last: 1 });
  // A jump whose name stands on the next line spans both.
  assert.deepEqual(sourceLinesOf(map, 9), { first: 2, last: 3 });
  assert.equal(sourceLinesOf(map, 11), null);
  assert.equal(sourceLinesOf(map, 14), null);
});

test('a source line leads to every output line it gave', () => {
  const map = sourceMap(words, program);
  assert.deepEqual(outputLinesOf(map, 1), [2, 3, 4, 5, 6, 7]);
  assert.deepEqual(outputLinesOf(map, 2), [8, 9]);
  assert.deepEqual(outputLinesOf(map, 3), [9, 10]);
  assert.deepEqual(outputLinesOf(map, 4), []);
});

test('a jump line gives its name; each segment its bytes, which with the outer lines make the output', () => {
  const map = sourceMap(words, program);
  assert.equal(new TextDecoder().decode(jumpNameBytes(map, 9)), 'L1');
  assert.equal(jumpNameBytes(map, 8), null);
  const sizes = segmentSizes(map);
  assert.deepEqual(sizes, [29, 45]);
  const total = words.filter((_, i) => i % 8 === 4).reduce((a, b) => a + b, 0);
  assert.equal(sizes[0] + sizes[1] + 5 + 3, total);
});
