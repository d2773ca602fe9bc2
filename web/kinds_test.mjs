// What each kind of problem means and its quick fix: every kind the
// checker finds is explained (those it is gaining as well), an unknown
// one by the engine's own text; the nearest label for a jump to a
// misspelt one; a space for a no-break space and \<< for a pasted «,
// outside strings only.
//
//   node --test kinds_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { EXPLAINED_KINDS, editDistance, kindNote, nearestLabel, quickFix } from './kinds.js';

test('every kind of the checker\'s table is explained, and the two it is gaining; an unknown one by the engine\'s text', () => {
  const table = fs.readFileSync(new URL('../language/finding.h', import.meta.url), 'utf8');
  const kinds = [...table.matchAll(/\{FindingKind::k\w+, "([a-z-]+)",/g)].map((m) => m[1]);
  assert.ok(kinds.length >= 10, `only ${kinds.length} kinds read from finding.h`);
  for (const kind of [...kinds, 'no-break-space', 'pasted-glyph'])
    assert.ok(EXPLAINED_KINDS.includes(kind), `the kind ${kind} is not explained`);
  assert.match(kindNote('no-break-space', null), /U\+00A0/);
  assert.equal(kindNote('new-kind', new Map([['new-kind', 'label {} is odd (line {})']])), 'label … is odd (line …)');
  assert.equal(kindNote('new-kind', null), '');
});

test('the nearest label is a slip away: a third of the name at most, the first on a tie', () => {
  assert.equal(editDistance('LOPP', 'LOOP'), 1);
  assert.equal(editDistance('', 'ABC'), 3);
  assert.equal(editDistance('KITTEN', 'SITTING'), 3);
  assert.equal(editDistance('AAAA', 'BBBBBBBB', 2), 3, 'cut short past the limit');
  assert.equal(nearestLabel('LOPP', ['START', 'LOOP', 'LOOK']), 'LOOP');
  assert.equal(nearestLabel('L12X', ['L1', 'L12', 'L2']), 'L12');
  assert.equal(nearestLabel('LOPP', ['LOPX', 'LOPY']), 'LOPX');
  assert.equal(nearestLabel('A', ['B']), 'B');
  assert.equal(nearestLabel('LOOP', ['LOOP']), null, 'the name itself is no fix');
  assert.equal(nearestLabel('LOPP', ['START', 'END']), null);
  assert.equal(nearestLabel('ÉTÉ', ['ETE', 'ÉTÉS']), 'ÉTÉS');
  // Two letters swapped are one slip.
  assert.equal(editDistance('TABEL', 'TABLE'), 1);
  assert.equal(editDistance('AB', 'BA'), 1);
  assert.equal(editDistance('ABC', 'CBA'), 2);
  assert.equal(nearestLabel('TABEL', ['TABLE', 'START']), 'TABLE');
});

test('quick fixes: the nearest label, a space for a no-break space, \\<< \\>> \\-> for pasted glyphs, strings left alone', () => {
  assert.deepEqual(quickFix('undefined-label', 'LOPP', ['LOOP']), { title: 'Change LOPP to LOOP, the nearest label', text: 'LOOP' });
  assert.equal(quickFix('undefined-label', 'LOPP', []), null);
  assert.deepEqual(quickFix('no-break-space', 'GLABEL\u00a0STEP', []),
    { title: 'Replace the no-break space with a space', text: 'GLABEL STEP' });
  assert.equal(quickFix('no-break-space', 'A\u00a0"B\u00a0C"\u00a0D', []).text, 'A "B\u00a0C" D');
  assert.deepEqual(quickFix('pasted-glyph', '\u00ab', []), { title: 'Write \\<< for \u00ab', text: '\\<<' });
  assert.deepEqual(quickFix('pasted-glyph', '\u00bb\u00bb', []), { title: 'Write \\>> for \u00bb', text: '\\>>\\>>' });
  assert.equal(quickFix('pasted-glyph', '\u2192X"\u00bb"', []).text, '\\->X"\u00bb"');
  assert.equal(quickFix('pasted-glyph', '"\u00ab"', []), null, 'only inside a string: nothing to fix');
  assert.equal(quickFix('duplicate-label', 'LOOP', ['LOOP']), null);
});
