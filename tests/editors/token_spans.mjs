// Writes the token cases (tests/token_cases.json) as an editor's test
// reads them: for case N, N.txt holds its input's bytes and N.expect one
// line for every character an editor colours, `LINE COLUMN POINT CLASS`:
// the line (from 1), the byte column on it (from 1) as Vim counts, the
// character's place in the text (from 1) as Emacs counts, and the class
// of the token it belongs to, `-` for none. A token's characters are all
// listed, the carriage returns it holds and its line feeds aside; so is
// every character that belongs to no token (a separator, what follows a
// Ctrl-Z), with `-`. An `other` token is `-` too: no colour of its own.
// The grammars colour both keywords alike (`keyword`) and both label names
// alike (`label-name`), so the table's classes are written as they tell
// them.
//
//   node token_spans.mjs TABLE DIRECTORY   (prints the number of cases)
import fs from 'node:fs';
import path from 'node:path';

const [table, directory] = process.argv.slice(2);
const cases = JSON.parse(fs.readFileSync(table, 'utf8')).cases;
fs.mkdirSync(directory, { recursive: true });
const AS_GRAMMAR_CLASS = { 'label-keyword': 'keyword', 'jump-keyword': 'keyword', 'jump-name': 'label-name', other: '-' };
const grammarClassOf = (kind) => AS_GRAMMAR_CLASS[kind] ?? kind;

cases.forEach((c, n) => {
  const bytes = Buffer.from(c.input, 'utf8');
  // The class of each byte: its token's, from its first byte on until
  // the token's bytes are all passed, carriage returns skipped.
  const classOf = new Array(bytes.length).fill('-');
  for (const [offset, text, kind] of c.tokens) {
    let left = Buffer.byteLength(text, 'utf8');
    for (let at = offset; left > 0; at++) {
      classOf[at] = grammarClassOf(kind);
      if (bytes[at] !== 0x0d) left--;
    }
  }
  const lines = [];
  let line = 1, column = 1, point = 1;
  for (let at = 0; at < bytes.length; at++) {
    const b = bytes[at];
    const startsCharacter = (b & 0xc0) !== 0x80;
    if (b === 0x0a) {
      line++;
      column = 0;
    } else if (b !== 0x0d && startsCharacter) {
      lines.push(`${line} ${column} ${point} ${classOf[at]}`);
    }
    column++;
    if (startsCharacter) point++;
  }
  fs.writeFileSync(path.join(directory, `${n}.txt`), bytes);
  fs.writeFileSync(path.join(directory, `${n}.expect`), lines.map((l) => l + '\n').join(''));
  fs.writeFileSync(path.join(directory, `${n}.name`), c.name + '\n');
});
console.log(cases.length);
