// What each kind of problem means: a kind of finding by its line in the
// engine's table of kinds, as the page reads the table (its bytes as
// UTF-8); a row the page makes itself by the page's own line; a kind with
// neither by the engine's text for it.
//
//   node --test kinds_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { kindNote } from './kinds.js';
import { messageTables } from './problems.js';

// The engine's table of kinds as veldor_tables gives it, cut short: a
// byte of 0x80 and above is the character of that number.
const TABLES = messageTables(JSON.parse(`{"convert": [], "check": [], "kinds": [
  {"kind":"pasted-glyph","severity":"warning","text":"{} holds a display glyph",
   "meaning":"A \\u00c2\\u00ab, \\u00c2\\u00bb or \\u00e2\\u0086\\u0092 pasted from a page"},
  {"kind":"new-kind","severity":"warning","text":"label {} is odd (line {})","meaning":""}],
  "warning": ["", ""]}`));

test('a kind of finding means what the engine\'s table says, read as UTF-8', () => {
  assert.equal(kindNote('pasted-glyph', TABLES.kinds), 'A \u00ab, \u00bb or \u2192 pasted from a page');
});

test('the page\'s own rows are explained by the page; a kind with no line by the engine\'s text', () => {
  assert.match(kindNote('main-name', TABLES.kinds), /^The main function's name is written into the output/);
  assert.match(kindNote('checker', null), /could not read the program to its end/);
  assert.equal(kindNote('error', TABLES.kinds), 'The conversion failed: nothing is offered for download.');
  assert.equal(kindNote('new-kind', TABLES.kinds), 'label … is odd (line …)');
  assert.equal(kindNote('unknown-kind', TABLES.kinds), '');
  assert.equal(kindNote('unknown-kind', null), '');
});
