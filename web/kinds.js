// What each kind of problem means, in a line a new user can follow, and
// its quick fix where one is plain: the nearest label for a jump to an
// undefined one, a space for a no-break space, \<< for a pasted «. A kind
// the page does not know yet is explained by the engine's own text for
// it (the table of kinds, veldor_tables).

// A line for each kind the checker finds, and for the page's own rows.
const NOTES = {
  'undefined-label': 'A GOTOGL names a label that no GLABEL in this file defines: on the calculator ' +
    'the jump evaluates that name and goes on.',
  'duplicate-label': 'Two GLABELs have one name: on the calculator the later segment replaces the earlier one.',
  'label-is-main': 'A label has the main function\'s name: its segment replaces the first segment.',
  'not-top-level': 'A GLABEL inside a nested \\<< \\>>: its segment break cuts the program around it, ' +
    'and VELDOR warns of it too.',
  'extra-close': 'A \\>> that closes nothing: the output is no longer one program.',
  unclosed: 'A \\<< that is never closed: the output will not load as one program.',
  'unclosed-string': 'A string that is never closed: everything behind its " is one token.',
  'premature-end': 'A GLABEL or GOTOGL at the very end with no name behind it: VELDOR stops with status 4.',
  'after-ctrl-z': 'A Ctrl-Z ends the input: nothing behind it is read.',
  'byte-order-mark': 'The file begins with a byte-order mark, which sticks to the first token.',
  'no-break-space': 'A no-break space (U+00A0, as web pages give them) separates nothing: the words ' +
    'around it are one token, so a GLABEL or GOTOGL there is no keyword.',
  'pasted-glyph': 'A «, » or → pasted from a page or a display is ordinary text to VELDOR, ' +
    'not \\<<, \\>> or \\->.',
  'joined-by-cr': 'A carriage return with no line feed behind it stands between two words: the ' +
    'calculator drops it, so the two words are one token.',
  'main-name': 'The main function\'s name is written into the output as the name its segment is stored ' +
    'under: one the calculator cannot read back as one name breaks the output.',
  'unused-switch': 'A "@ VELDOR-check: disable=" comment switches nothing off: no such finding stands ' +
    'where it holds, or the kind is unknown.',
  'segment-clash': 'Two programs checked together store a segment under one name: loading both ' +
    'replaces one of them.',
  checker: 'The checker could not read the program to its end, so it found nothing past that point.',
  error: 'The conversion failed: nothing is offered for download.',
};

// The line that explains `kind`: the page's own, else the engine's text
// for it from `kindTexts` (a Map of kind to text, its details as "…").
export function kindNote(kind, kindTexts) {
  if (Object.hasOwn(NOTES, kind)) return NOTES[kind];
  const text = kindTexts && kindTexts.get(kind);
  return text ? text.replace(/\{\}/g, '…') : '';
}

// The kinds the page explains in its own words.
export const EXPLAINED_KINDS = Object.keys(NOTES);

// The number of single-character edits that turn `a` into `b`, a swap
// of two characters side by side one edit (`TABEL` for `TABLE`), or
// `limit` + 1 once it is sure to be more than `limit`.
export function editDistance(a, b, limit = Infinity) {
  if (Math.abs(a.length - b.length) > limit) return limit + 1;
  let before = null;
  let previous = Array.from({ length: b.length + 1 }, (_, j) => j);
  for (let i = 1; i <= a.length; i++) {
    const current = [i];
    let best = i;
    for (let j = 1; j <= b.length; j++) {
      current[j] = Math.min(previous[j] + 1, current[j - 1] + 1,
        previous[j - 1] + (a[i - 1] === b[j - 1] ? 0 : 1));
      if (before && i > 1 && j > 1 && a[i - 1] === b[j - 2] && a[i - 2] === b[j - 1])
        current[j] = Math.min(current[j], before[j - 2] + 1);
      best = Math.min(best, current[j]);
    }
    if (best > limit) return limit + 1;
    before = previous;
    previous = current;
  }
  return previous[b.length];
}

// The label of `labels` nearest to `name` by edit distance, where it is
// near enough to be a slip (at most a third of the name's characters
// apart, and at least one); the first such label of the program on a
// tie; null where none is.
export function nearestLabel(name, labels) {
  const limit = Math.max(1, Math.floor(name.length / 3));
  let best = null;
  let bestDistance = limit + 1;
  for (const label of labels) {
    if (label === name) continue;
    const distance = editDistance(name, label, bestDistance - 1);
    if (distance < bestDistance) {
      best = label;
      bestDistance = distance;
    }
  }
  return best;
}

// `token` with each character of `replacements` (a Map) outside its
// strings replaced, as the reader tells strings: from a `"` to the next.
function replaceOutsideStrings(token, replacements) {
  let inString = false;
  let out = '';
  for (const c of token) {
    if (c === '"') inString = !inString;
    out += !inString && replacements.has(c) ? replacements.get(c) : c;
  }
  return out;
}

const SPACES = new Map([['\u00a0', ' ']]);
const GLYPHS = new Map([['\u00ab', '\\<<'], ['\u00bb', '\\>>'], ['\u2192', '\\->']]);

// Whether a problem of `kind` may have a quick fix.
export function hasQuickFix(kind) {
  return kind === 'undefined-label' || kind === 'no-break-space' || kind === 'pasted-glyph';
}

// The quick fix of a problem of `kind` whose token reads `token`, given
// the program's label names `labels`: { title, text }, the button's
// words and the token's new text; null where the kind has no fix, or
// none applies to this token.
export function quickFix(kind, token, labels) {
  if (kind === 'undefined-label') {
    const label = nearestLabel(token, labels);
    return label === null ? null : { title: `Change ${token} to ${label}, the nearest label`, text: label };
  }
  const replacements = kind === 'no-break-space' ? SPACES : kind === 'pasted-glyph' ? GLYPHS : null;
  if (!replacements) return null;
  const text = replaceOutsideStrings(token, replacements);
  if (text === token) return null;
  const found = [...new Set([...token].filter((c) => replacements.has(c)))];
  const spaces = [...token].filter((c) => c === '\u00a0').length;
  const title = kind === 'no-break-space'
    ? (spaces === 1 ? 'Replace the no-break space with a space' : 'Replace the no-break spaces with spaces')
    : `Write ${found.map((c) => `${replacements.get(c)} for ${c}`).join(', ')}`;
  return { title, text };
}
