// The TextMate grammar of programs (veldor.tmLanguage.json), made from the
// token reader's rules here so that its patterns can be read:
//
//   node grammar.mjs > veldor.tmLanguage.json
//
// A grammar matches each pattern at the earliest place it can, and every
// token below is matched whole from its first character (never a
// separator or a carriage return), so each match starts at a token's
// start. The rules: space, tab, vertical tab, form feed and the line end
// separate tokens, nothing else does; a carriage return is dropped
// wherever it stands, so it joins what stands around it; a `"` opens a
// string anywhere in a token outside a comment, the string runs to the
// next `"` over line ends and its token then goes on to the next
// separator; a token that begins with `@` is a comment to the end of its
// line; a Ctrl-Z ends the program. The class of a token is the first that
// fits: the label's name right after a keyword (whatever it holds, but a
// comment), a keyword (its first six letters spell GLABEL or GOTOGL in any
// case), an opening or a closing delimiter (it begins with \<< or \>>), a
// string (it holds a `"`), a number, a quoted name, or any other.

const SEP = ' \\t\\x0b\\x0c\\n';
const TOKEN_CHAR = `[^${SEP}"\\x1a]`;
const FIRST_CHAR = `[^${SEP}\\r"\\x1a]`;
const TOKEN_END = `(?=[${SEP}\\x1a]|$)`;

// The characters of `word`, each followed by any carriage returns, letters
// in either case.
function spelt(word) {
  return [...word].map((c) => (/[A-Za-z]/.test(c) ? `[${c.toUpperCase()}${c.toLowerCase()}]` : c === '\\' ? '\\\\' : c) + '\\r*').join('');
}

const KEYWORD = `(?:${spelt('GLABEL')}|${spelt('GOTOGL')})`;
const DIGIT = '[0-9]\\r*';
const REAL = `(?:[-+]\\r*)?(?:(?:${DIGIT})+(?:\\.\\r*)?(?:${DIGIT})*|\\.\\r*(?:${DIGIT})+)(?:[eE]\\r*(?:[-+]\\r*)?(?:${DIGIT})+)?`;
// # and hexadecimal digits with an optional base letter; a last d is the
// base letter, so #d has no digit.
const HEX = '[0-9A-Fa-f]\\r*';
const BINARY = `#\\r*(?:(?:${HEX})+[hHoO]\\r*|${HEX}(?:${HEX})+|[0-9A-Ca-cEFef]\\r*)`;

// The rest of a token whose string has opened: a `"` that another follows
// in the same token opens it again, a Ctrl-Z ends the program.
const STRING_BODY = [
  { match: `"${TOKEN_CHAR}*"` },
  { include: '#end' },
];
const STRING_CLOSE = `"${TOKEN_CHAR}*${TOKEN_END}`;

// A token that holds a string, from its first characters (`head`) through
// its first `"`, all of it with `scope`.
function stringToken(head, scope) {
  return {
    begin: `${head}${TOKEN_CHAR}*"`,
    end: STRING_CLOSE,
    applyEndPatternLast: 1,
    name: scope,
    patterns: STRING_BODY,
  };
}

const LABEL = 'entity.name.label.veldor';
const LABEL_FIRST_CHAR = `[^${SEP}\\r"@\\x1a]`;
// What stands between a keyword and its label's name, and the name: a
// name with no string ends the keyword's rule; one that holds a string
// is a rule of its own up to its string's last `"`, and the rest of its
// token (behind that `"`, which nothing else before the name can stand
// behind) ends the keyword's rule.
const AFTER_KEYWORD = {
  end: `${LABEL_FIRST_CHAR}${TOKEN_CHAR}*${TOKEN_END}|(?<=")${TOKEN_CHAR}*${TOKEN_END}`,
  endCaptures: { 0: { name: LABEL } },
  patterns: [
    { include: '#end' },
    { include: '#comment' },
    {
      begin: `(?:${LABEL_FIRST_CHAR}${TOKEN_CHAR}*)?"`,
      end: `"(?=${TOKEN_CHAR}*${TOKEN_END})`,
      applyEndPatternLast: 1,
      name: LABEL,
      patterns: STRING_BODY,
    },
  ],
};

// A keyword that holds a string: its string, then its label's name, which
// is found only on the line where the keyword's string closes.
const KEYWORD_WITH_STRING = {
  begin: `${KEYWORD}${TOKEN_CHAR}*"`,
  end: `(${STRING_CLOSE})(?:([${SEP.replace('\\n', '')}\\r]+)(${LABEL_FIRST_CHAR}${TOKEN_CHAR}*${TOKEN_END}` +
    `|(?:${LABEL_FIRST_CHAR}${TOKEN_CHAR}*)?"[^"\\n\\x1a]*"${TOKEN_CHAR}*${TOKEN_END}))?`,
  applyEndPatternLast: 1,
  contentName: 'keyword.control.veldor',
  beginCaptures: { 0: { name: 'keyword.control.veldor' } },
  endCaptures: { 1: { name: 'keyword.control.veldor' }, 3: { name: LABEL } },
  patterns: STRING_BODY,
};

const grammar = {
  name: 'VELDOR',
  scopeName: 'source.veldor',
  patterns: [
    { include: '#end' },
    { include: '#comment' },
    KEYWORD_WITH_STRING,
    // A keyword, then its label's name.
    {
      begin: `${KEYWORD}${TOKEN_CHAR}*${TOKEN_END}`,
      beginCaptures: { 0: { name: 'keyword.control.veldor' } },
      ...AFTER_KEYWORD,
    },
    stringToken(spelt('\\<<'), 'punctuation.section.program.begin.veldor'),
    stringToken(spelt('\\>>'), 'punctuation.section.program.end.veldor'),
    { match: `${spelt('\\<<')}${TOKEN_CHAR}*${TOKEN_END}`, name: 'punctuation.section.program.begin.veldor' },
    { match: `${spelt('\\>>')}${TOKEN_CHAR}*${TOKEN_END}`, name: 'punctuation.section.program.end.veldor' },
    stringToken(`(?:${FIRST_CHAR})?`, 'string.quoted.double.veldor'),
    { match: `(?:${REAL}|${BINARY})${TOKEN_END}`, name: 'constant.numeric.veldor' },
    { match: `'${TOKEN_CHAR}*'\\r*${TOKEN_END}`, name: 'variable.other.quoted.veldor' },
    // Any other token, matched whole so that nothing inside it is taken
    // for the start of another.
    { match: `${FIRST_CHAR}${TOKEN_CHAR}*${TOKEN_END}` },
  ],
  repository: {
    // A Ctrl-Z and everything behind it: a rule that never ends.
    end: { begin: '\\x1a', end: '(?!)', name: 'comment.block.ignored.veldor' },
    comment: { match: '@[^\\x1a\\n]*\\n?', name: 'comment.line.at.veldor' },
  },
};

process.stdout.write(JSON.stringify(grammar, null, 2) + '\n');
