// The extension's TextMate grammar against the table of token cases,
// tests/token_cases.json, which the converter's token reader is held to as
// well, tokenized by the library VS Code uses (vscode-textmate with
// vscode-oniguruma) line by line as the editor does: every character of a
// token has its class's scope, every character of no token (a separator,
// what follows a Ctrl-Z) and of an other token none.
//
//   node --test test/grammar_test.mjs   (after npm ci in editors/vscode)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const textmate = require('vscode-textmate');
const oniguruma = require('vscode-oniguruma');

const here = new URL('..', import.meta.url);
const TABLE = JSON.parse(fs.readFileSync(new URL('../../tests/token_cases.json', here)));
const GRAMMAR = new URL('syntaxes/veldor.tmLanguage.json', here);

// The scope of each class; an other token has none.
const SCOPES = {
  comment: 'comment.line.at.veldor',
  'label-name': 'entity.name.label.veldor',
  keyword: 'keyword.control.veldor',
  opening: 'punctuation.section.program.begin.veldor',
  closing: 'punctuation.section.program.end.veldor',
  string: 'string.quoted.double.veldor',
  number: 'constant.numeric.veldor',
  name: 'variable.other.quoted.veldor',
};
// The grammar colours both keywords alike and both label names alike: the
// table's classes as it tells them.
const AS_GRAMMAR_CLASS = { 'label-keyword': 'keyword', 'jump-keyword': 'keyword', 'jump-name': 'label-name', other: '-' };
const grammarClassOf = (kind) => AS_GRAMMAR_CLASS[kind] ?? kind;
const CLASS_OF_SCOPE = Object.fromEntries(Object.entries(SCOPES).map(([k, v]) => [v, k]));
// What follows a Ctrl-Z is no token, even inside a string's scope.
CLASS_OF_SCOPE['comment.block.ignored.veldor'] = '-';

async function loadGrammar() {
  const wasm = fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async () => textmate.parseRawGrammar(fs.readFileSync(GRAMMAR, 'utf8'), GRAMMAR.pathname),
  });
  return registry.loadGrammar('source.veldor');
}

// The class of every UTF-16 unit of `text` that the grammar colours, as
// the case's tokens say: each token from its byte offset over its bytes,
// carriage returns skipped; `-` for none. Line feeds and carriage returns
// are left out (undefined).
function expectedClasses(c) {
  const text = c.input;
  const byteAt = [];  // the byte offset of each UTF-16 unit
  let bytes = 0;
  for (let i = 0; i < text.length; i++) {
    byteAt.push(bytes);
    const code = text.codePointAt(i);
    if (code > 0xffff) { byteAt.push(bytes); i++; }
    bytes += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  }
  const classes = [...text].flatMap((ch) => (ch.length === 2 ? ['-', '-'] : ['-']));
  for (const [offset, token, kind] of c.tokens) {
    let left = Buffer.byteLength(token, 'utf8');
    for (let i = byteAt.indexOf(offset); left > 0;) {
      const character = String.fromCodePoint(text.codePointAt(i));
      if (character !== '\r') left -= Buffer.byteLength(character, 'utf8');
      for (const end = i + character.length; i < end; i++) classes[i] = grammarClassOf(kind);
    }
  }
  return classes.map((k, i) => (text[i] === '\n' || text[i] === '\r' ? undefined : k));
}

// The class the grammar gives every UTF-16 unit of `text`, its lines
// split at line feeds.
function grammarClasses(grammar, text) {
  const classes = [];
  let stack = textmate.INITIAL;
  for (const line of text.split('\n')) {
    const result = grammar.tokenizeLine(line, stack);
    for (const token of result.tokens) {
      const ours = token.scopes.map((s) => CLASS_OF_SCOPE[s]).filter(Boolean);
      for (let i = token.startIndex; i < Math.min(token.endIndex, line.length); i++)
        classes.push(ours.length ? ours[ours.length - 1] : '-');
    }
    classes.push(undefined);  // the line feed
    stack = result.ruleStack;
  }
  classes.pop();
  return classes;
}

test('the grammar gives every case of the token table its classes', async () => {
  const grammar = await loadGrammar();
  assert.ok(TABLE.cases.length > 0);
  for (const c of TABLE.cases) {
    const want = expectedClasses(c);
    const got = grammarClasses(grammar, c.input).map((k, i) => (want[i] === undefined ? undefined : k));
    assert.deepEqual(got, want, `${c.name}: ${JSON.stringify(c.input)}`);
  }
});

test('the grammar is the one its source makes', () => {
  const made = execFileSync(process.execPath, [new URL('syntaxes/grammar.mjs', here).pathname]);
  assert.equal(made.toString(), fs.readFileSync(GRAMMAR, 'utf8'));
});
