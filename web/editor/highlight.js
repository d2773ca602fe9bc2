// The program's colours: the editor's text cut into spans as the
// converter's token reader cuts the program into tokens, each span with
// the class of its token. Colouring only: what a token is, the converter
// alone decides; this follows its rules so that the colours never say
// otherwise. tests/token_cases.json holds the cases that both are held
// to.
//
// The reader's rules, on the editor's lines (a line feed separates
// tokens, as it does in the file):
// - Space, tab, vertical tab and form feed separate tokens; nothing else
//   does (a no-break space belongs to its token). A carriage return is
//   dropped wherever it stands, so it joins what stands around it.
// - A `"` opens a string wherever it stands outside a comment, even in
//   the middle of a token; the string runs to the next `"`, over line
//   ends too, and its token then goes on to the next separator.
// - A token that begins with `@` is a comment to the end of its line.
// - A Ctrl-Z ends the program: nothing behind it is read.
//
// The classes: 'comment' for a comment (even right after a keyword, whose
// label name is then the next token); for a token the first that fits:
// 'label-name' right after a keyword (whatever it holds), 'keyword' (its
// first six characters spell GLABEL or GOTOGL, a-z read as A-Z), 'opening'
// and 'closing' (it begins with \<< or \>>), 'string' (it holds a `"`),
// 'number' (a real or a #-integer such as #6FD1h), 'name' (a quoted name
// such as 'N'), 'other'.

const CTRL_Z = '\x1a';

// Whether `c` separates tokens, outside a string.
function separates(c) {
  return c === ' ' || c === '\t' || c === '\v' || c === '\f';
}

const REAL = /^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/;
const QUOTED_NAME = /^'.*'$/s;  // s: a line separator is any other character here

// Whether `text` is a number as the language server reads one: a real, or
// a binary integer: `#`, hexadecimal digits and an optional base letter
// h, d or o in either case (a last d or D is the base letter, so `#d` has
// no digit).
function isNumber(text) {
  if (REAL.test(text)) return true;
  if (!text.startsWith('#')) return false;
  const digits = /[hHdDoO]$/.test(text) ? text.slice(1, -1) : text.slice(1);
  return /^[0-9A-Fa-f]+$/.test(digits);
}

// The class of the token `text` (carriage returns taken out), read right
// after a keyword or not.
function classOf(text, afterKeyword) {
  if (afterKeyword) return 'label-name';
  const head = text.slice(0, 6).replace(/[a-z]/g, (c) => c.toUpperCase());
  if (head === 'GLABEL' || head === 'GOTOGL') return 'keyword';
  if (text.startsWith('\\<<')) return 'opening';
  if (text.startsWith('\\>>')) return 'closing';
  if (text.includes('"')) return 'string';
  if (isNumber(text)) return 'number';
  if (QUOTED_NAME.test(text)) return 'name';
  return 'other';
}

// The state at the start of the program: no keyword just read, no token
// open across a line end, not ended.
export function startState() {
  return { afterKeyword: false, open: null, ended: false };
}

// Where the token bytes from `at` in `line` end: at a separator outside a
// string, at a Ctrl-Z or at the line's end. `inString` says whether `at`
// stands inside a string; so does the answer's, for where it ended.
function tokenEnd(line, at, inString) {
  let p = at;
  for (; p < line.length; p++) {
    const c = line[p];
    if (c === CTRL_Z) return { end: p, inString, ended: true };
    if (c === '"') inString = !inString;
    else if (!inString && separates(c)) break;
  }
  return { end: p, inString, ended: false };
}

// The span of `line` that starts at `at`: { end, kind }, kind a class or
// null for what is no token (separators, carriage returns between tokens,
// whatever follows a Ctrl-Z). `state` carries over from span to span and
// from line to line: `open` is the class of a token whose string runs on
// over the line end.
export function nextSpan(line, at, state) {
  if (state.ended) return { end: line.length, kind: null };
  if (state.open !== null) {  // the rest of a string from a line before
    const kind = state.open;
    const { end, inString, ended } = tokenEnd(line, at, true);
    if (!inString) state.open = null;
    state.ended = ended;
    // A Ctrl-Z first on the line leaves no span of the token: the rest
    // of the line is the span, of no token.
    return end > at ? { end, kind } : { end: line.length, kind: null };
  }
  let p = at;
  while (p < line.length && (separates(line[p]) || line[p] === '\r')) p++;
  if (p > at) return { end: p, kind: null };
  if (line[p] === CTRL_Z) {
    state.ended = true;
    return { end: line.length, kind: null };
  }
  if (line[p] === '@') {
    const stop = line.indexOf(CTRL_Z, p);
    state.ended = stop >= 0;
    return { end: stop >= 0 ? stop : line.length, kind: 'comment' };
  }
  const { end, inString, ended } = tokenEnd(line, p, false);
  const kind = classOf(line.slice(p, end).replace(/\r/g, ''), state.afterKeyword);
  state.afterKeyword = kind === 'keyword';
  if (inString) state.open = kind;
  state.ended = ended;
  return { end, kind };
}
