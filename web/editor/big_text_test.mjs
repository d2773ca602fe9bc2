// Large texts to documents and back, a piece at a time: the same lines,
// the same bytes, pieces never cut inside a character or a line end.
//
//   node --test big_text_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Text } from '@codemirror/state';
import { PIECE, bytesOf, documentOf } from './big_text.js';

// A text of about `size` characters in lines of `line`, ended by `separator`.
const textOf = (size, line, separator) => Array.from({ length: Math.ceil(size / (line.length + separator.length)) },
  (_, i) => `${i} ${line}`).join(separator) + separator;

test('a large text is split into the lines a small one would be, for both line ends, and read back byte for byte', async () => {
  for (const separator of ['\r\n', '\n']) {
    // Two-byte, three-byte and four-byte characters around every place a piece may be cut.
    const text = textOf(2.5 * PIECE, 'É€😀 GLABEL X \r', separator);
    const doc = await documentOf(text, separator);
    const whole = Text.of(text.split(separator));
    assert.equal(doc.lines, whole.lines);
    assert.ok(doc.eq(whole), 'the lines differ');
    assert.deepEqual(await bytesOf(doc, separator), new TextEncoder().encode(text));
  }
  const small = await documentOf('A\r\nB', '\r\n');
  assert.deepEqual(small.toJSON(), ['A', 'B']);
  assert.deepEqual(await bytesOf(small, '\r\n'), new TextEncoder().encode('A\r\nB'));
});

test('a text no longer wanted is given up between pieces', async () => {
  const text = textOf(3 * PIECE, 'GOTOGL LOOP', '\n');
  let asked = 0;
  assert.equal(await documentOf(text, '\n', () => ++asked < 2), null);
  const doc = await documentOf(text, '\n');
  assert.equal(await bytesOf(doc, '\n', () => false), null);
});
