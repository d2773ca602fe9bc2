// What each kind of problem means, in a line a new user can follow: for
// a kind of finding, its line in the engine's table of kinds
// (veldor_tables, language/finding.h); for the rows the page makes
// itself, the page's line, beside the kinds of those rows. A kind with no
// line of its own is explained by the engine's text for it.

// The page's own rows: the main function's name, the checker that
// stopped short, the conversion that failed.
const PAGE_KINDS = {
  'main-name': 'The main function\'s name is written into the output as the name its segment is stored ' +
    'under: one the calculator cannot read back as one name breaks the output.',
  checker: 'The checker could not read the program to its end, so it found nothing past that point.',
  error: 'The conversion failed: nothing is offered for download.',
};

// The line that explains `kind`, from `kinds` (a Map of each kind of
// finding to { text, meaning }, the engine's table): its meaning, else
// the page's own line, else the engine's text with its details as "…".
export function kindNote(kind, kinds) {
  const row = kinds && kinds.get(kind);
  if (row && row.meaning) return row.meaning;
  if (Object.hasOwn(PAGE_KINDS, kind)) return PAGE_KINDS[kind];
  return row && row.text ? row.text.replace(/\{\}/g, '…') : '';
}
