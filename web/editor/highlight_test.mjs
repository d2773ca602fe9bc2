// The highlighter against the table of token cases, tests/token_cases.json,
// which the converter's token reader is held to as well: the editor's
// lines, coloured span by span as CodeMirror colours them, give every
// case's tokens, each at its byte offset and with its class.
//
//   node --test highlight_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { nextSpan, startState } from './highlight.js';
import { lineSeparatorOf } from './text.js';

const TABLE = JSON.parse(fs.readFileSync(new URL('../../tests/token_cases.json', import.meta.url)));
const utf8Length = (text) => new TextEncoder().encode(text).length;

// The highlighter colours both keywords alike ('keyword') and both label
// names alike ('label-name'): the table's tokens as it tells them.
const AS_HIGHLIGHT_CLASS = { 'label-keyword': 'keyword', 'jump-keyword': 'keyword', 'jump-name': 'label-name' };
const highlighted = (tokens) => tokens.map(([offset, text, kind]) => [offset, text, AS_HIGHLIGHT_CLASS[kind] ?? kind]);

// The tokens of `text` as the highlighter colours it, its lines split at
// `separator` as the editor splits them: each [byte offset, text with
// carriage returns dropped, class], and whether a string was left open.
// A token whose string runs on over a line end holds that line end and
// goes on in the next line's first span.
function colour(text, separator = '\n') {
  const state = startState();
  const tokens = [];
  let lineStart = 0;
  let last = null;
  for (const line of text.split(separator)) {
    for (let at = 0; at < line.length;) {
      const goesOn = state.open !== null;
      const { end, kind } = nextSpan(line, at, state);
      assert.ok(end > at, `no span at ${at} of ${JSON.stringify(line)}`);
      if (kind !== null) {
        if (goesOn) last.end = lineStart + end;
        else tokens.push(last = { start: lineStart + at, end: lineStart + end, kind });
      }
      at = end;
    }
    if (state.open !== null && !state.ended) last.end = Math.min(lineStart + line.length + separator.length, text.length);
    lineStart += line.length + separator.length;
  }
  return {
    tokens: tokens.map((t) => [utf8Length(text.slice(0, t.start)), text.slice(t.start, t.end).replace(/\r/g, ''), t.kind]),
    unclosed: state.open !== null,
  };
}

test('the highlighter gives every case of the table its tokens and classes', () => {
  assert.ok(TABLE.cases.length > 0);
  for (const c of TABLE.cases) {
    assert.deepEqual(colour(c.input), { tokens: highlighted(c.tokens), unclosed: c.unclosed === true }, c.name);
  }
});

test('every class the table uses is one it describes', () => {
  const described = Object.keys(TABLE.classes);
  for (const c of TABLE.cases) {
    for (const [, , kind] of c.tokens) assert.ok(described.includes(kind), `${c.name}: ${kind}`);
  }
});

test('a program of CR LF lines, which the editor splits at CR LF, colours the same', () => {
  const crlf = TABLE.cases.filter((c) => lineSeparatorOf(c.input) === '\r\n');
  assert.ok(crlf.length >= 2, 'too few cases of CR LF lines');
  for (const c of crlf)
    assert.deepEqual(colour(c.input, '\r\n'), { tokens: highlighted(c.tokens), unclosed: c.unclosed === true }, c.name);
});
