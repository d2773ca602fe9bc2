// Bytes and the text the page shows for them: nothing lost or changed.
//
//   node --test text_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  bytesToText, columnToOffset, decodeBytes, lineSeparatorOf, sizeText, textToBytes, whyNotEditable,
} from './text.js';

const latin1 = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));

test('UTF-8 is read as UTF-8, a byte-order mark kept; anything else one character per byte', () => {
  assert.deepEqual(decodeBytes(textToBytes('\ufeffÉTÉ\r\n')), { text: '\ufeffÉTÉ\r\n', utf8: true });
  assert.deepEqual(decodeBytes(latin1('\xc9T\xff\x00')), { text: '\xc9T\xff\x00', utf8: false });
  assert.equal(bytesToText(textToBytes('Ж')), 'Ж');
  // Long enough to be read in pieces.
  const all = Uint8Array.from({ length: 20000 }, (_, i) => i % 256);
  assert.deepEqual(latin1(bytesToText(all)), all);
});

test('only UTF-8 without NUL can be edited as text', () => {
  assert.equal(whyNotEditable(textToBytes('\\<< 1 \\>>')), '');
  assert.equal(whyNotEditable(latin1('A\x00B')), 'it holds NUL bytes');
  assert.equal(whyNotEditable(latin1('\xc9T')), 'it is not valid UTF-8 text');
});

test('the editor splits lines at CR LF only where every line ends so', () => {
  assert.equal(lineSeparatorOf('A\r\nB\r\n'), '\r\n');
  assert.equal(lineSeparatorOf('A\r\nB\nC'), '\n');
  assert.equal(lineSeparatorOf('\nA'), '\n');
  assert.equal(lineSeparatorOf('A\rB'), '\n');
  assert.equal(lineSeparatorOf('A\r\r\nB'), '\r\n');
  assert.equal(lineSeparatorOf(''), '\n');
});

test('a byte column is the offset of its character in the line', () => {
  assert.equal(columnToOffset('GLABEL X', 8, false), 7);
  // É and Ж are two bytes, € three, 😀 four and two UTF-16 units.
  assert.equal(columnToOffset('ÉTÉ X', 7, false), 4);
  assert.equal(columnToOffset('Ж€😀 X', 11, false), 5);
  // Read one character per byte, a byte is a character.
  assert.equal(columnToOffset('\xc9T X', 4, true), 3);
  // Past the end: the end.
  assert.equal(columnToOffset('ABC', 99, false), 3);
  assert.equal(columnToOffset('ÉTÉ', 99, false), 3);
  assert.equal(columnToOffset('ABC', 0, false), 0);
});

test('sizes in words', () => {
  assert.deepEqual([0, 1, 999, 1000, 99_949, 1_000_000, 10_400_000].map(sizeText),
    ['0 bytes', '1 byte', '999 bytes', '1.0 kB', '99.9 kB', '1.0 MB', '10.4 MB']);
});
