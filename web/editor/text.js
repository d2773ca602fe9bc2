// Bytes and the text the page shows for them. No byte is ever lost or
// changed on the way: a text that cannot hold the bytes exactly is shown
// one character per byte, and said so.

import { isUtf8 } from '../engine/shared.js';

const utf8 = new TextEncoder();

// Text of `bytes` as a person should read it: UTF-8 where the bytes are
// valid UTF-8 (`asUtf8`), otherwise one character per byte (ISO 8859-1,
// which the calculator's own character set follows from 160 on).
export function bytesToText(bytes, asUtf8 = isUtf8(bytes)) {
  if (asUtf8) return new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes);
  let text = '';
  for (let i = 0; i < bytes.length; i += 8192)
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  return text;
}

// The text of `bytes` and whether they are valid UTF-8, with one pass of
// decoding: UTF-8 where valid, else one character per byte.
export function decodeBytes(bytes) {
  try {
    return { text: new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes), utf8: true };
  } catch (e) {
    return { text: bytesToText(bytes, false), utf8: false };
  }
}

// Whether two byte arrays hold the same bytes.
export function sameBytes(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

// The UTF-8 bytes of `text`.
export function textToBytes(text) {
  return utf8.encode(text);
}

// Why `bytes` cannot be edited as text without changing them, or '' when
// they can: what is typed is converted as UTF-8, so the bytes must be
// UTF-8 already (`utf8`), and hold no NUL, which no editor keeps
// faithfully.
export function whyNotEditable(bytes, utf8 = isUtf8(bytes)) {
  if (bytes.includes(0)) return 'it holds NUL bytes';
  if (!utf8) return 'it is not valid UTF-8 text';
  return '';
}

// The line separator that keeps the bytes of `text` exact in an editor:
// CR LF where every line ends so, else LF (a CR of its own then stays in
// its line, as a character, since the converter reads it as one). One
// search over the text: about 1 ms a megabyte.
export function lineSeparatorOf(text) {
  return text.includes('\r\n') && !/(?<!\r)\n/.test(text) ? '\r\n' : '\n';
}

// Whether `text` is all ASCII, where a byte is a character; the last
// line asked about is remembered, as the problems of one long line ask
// again and again.
let lastLine = '';
let lastAscii = true;
function isAscii(text) {
  if (text !== lastLine) {
    lastLine = text;
    lastAscii = !/[^\x00-\x7f]/.test(text);
  }
  return lastAscii;
}

// The offset in characters, within the line `text`, of the 1-based byte
// column `column`; `oneBytePerChar` when the text was read one character
// per byte. A column past the line's end gives its end.
export function columnToOffset(text, column, oneBytePerChar) {
  if (oneBytePerChar || isAscii(text)) return Math.min(Math.max(column - 1, 0), text.length);
  let bytes = 0;
  let i = 0;
  while (i < text.length && bytes < column - 1) {
    const code = text.codePointAt(i);
    bytes += utf8Length(code);
    i += code >= 0x10000 ? 2 : 1;
  }
  return i;
}

// The bytes of the character whose code point is `code`, in UTF-8.
function utf8Length(code) {
  return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// The 1-based byte column, within the line `text`, of the character at
// offset `offset`; `oneBytePerChar` as for columnToOffset.
export function offsetToColumn(text, offset, oneBytePerChar) {
  if (oneBytePerChar || isAscii(text)) return offset + 1;
  let bytes = 0;
  for (let i = 0; i < offset && i < text.length;) {
    const code = text.codePointAt(i);
    bytes += utf8Length(code);
    i += code >= 0x10000 ? 2 : 1;
  }
  return bytes + 1;
}

// How many characters of the line `text`, from offset `from`, its next
// `bytes` bytes take, and how many of those bytes lie beyond the line's
// end: { chars, left }.
export function charsOfBytes(text, from, bytes, oneBytePerChar) {
  if (oneBytePerChar || isAscii(text)) {
    const chars = Math.min(bytes, text.length - from);
    return { chars, left: bytes - chars };
  }
  let i = from;
  let left = bytes;
  while (left > 0 && i < text.length) {
    const code = text.codePointAt(i);
    left -= utf8Length(code);
    i += code >= 0x10000 ? 2 : 1;
  }
  return { chars: i - from, left: Math.max(left, 0) };
}

// A byte count in words.
export function sizeText(n) {
  if (n < 1000) return `${n} ${n === 1 ? 'byte' : 'bytes'}`;
  if (n < 1e6) return `${(n / 1e3).toFixed(1)} kB`;
  return `${(n / 1e6).toFixed(1)} MB`;
}
