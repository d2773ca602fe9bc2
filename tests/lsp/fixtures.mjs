// The programs the protocol tests open: tabs, CR LF, a lone CR, LF,
// characters of two, three and four bytes, a string over two lines.
export const loop = [
  "\\<< 1 'N' STO\r\n",
  'GLABEL LOOP\r\n',
  "\t\"\u00e9\u20ac\ud83d\ude00\" N 1 + 'N' STO\r\n",
  '\tIF N 10 < THEN GOTOGL LOOP END\r\n',
  '\tGOTOGL LOPP GOTOGL MAIN\r\n',
  'GLABEL DONE\r',
  '  @ a comment\n',
  '  "two\nlines" GOTOGL DONE 2.5E3\n',
  '\\>>',
].join('');

// A label defined twice, and one named like the main function.
export const twice = '\\<< GLABEL A 1 GLABEL A 2 GOTOGL A GLABEL MAIN \\>>';

// Pasted from a page: a byte-order mark, a no-break space, display
// glyphs, and no closing \>>.
export const pasted = '\ufeff \\<< GLABEL\u00a0LOOP X \u00ab1\u00bb \u2192A GOTOGL X';
