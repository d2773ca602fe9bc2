// The status in words: green only for a complete output with no problem
// found, amber with problems (how many, of which severity), red for an
// output incomplete or not made and why, neutral while the checker is at
// work.
//
//   node --test status_text_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { countSentence, statusOf } from './status_text.js';

const counts = (errors, warnings) => ({ total: errors + warnings, errors, warnings, byKind: new Map() });

test('a complete output is green only with no problem found; with problems it says how many, of which severity', () => {
  assert.deepEqual(statusOf(0, { counts: counts(0, 0) }),
    { sentence: 'The output is complete: no problems found.', style: 'ok' });
  assert.deepEqual(statusOf(0, { counts: counts(0, 3) }), { sentence: 'The output is complete, with 3 problems ' +
    '(3 warnings). It converts, but may not do what the program says: see Problems.', style: 'warn' });
  assert.match(statusOf(0, { counts: counts(1, 8_994) }).sentence, /with 8,995 problems \(1 error, 8,994 warnings\)/);
  assert.equal(statusOf(0, { pending: true }).style, 'pending');
});

test('an output incomplete or not made is red, says why and counts the problems', () => {
  const premature = statusOf(4, { counts: counts(1, 1) });
  assert.equal(premature.style, 'bad');
  assert.match(premature.sentence, /^The output is incomplete: .* Problems lists 2 problems \(1 error, 1 warning\)\.$/);
  // An output that could not be written in full is red, not amber, with or without problems.
  for (const found of [counts(0, 0), counts(0, 2)]) {
    const unwritten = statusOf(6, { why: 'Failed to write output file!', counts: found });
    assert.equal(unwritten.style, 'bad');
    assert.match(unwritten.sentence, /^The output is incomplete: it could not be written in full\./);
  }
  const tooLong = statusOf(8, { why: 'Token too long!', counts: counts(0, 0) });
  assert.deepEqual(tooLong, { sentence: 'The program was not converted: Token too long! (the command\'s status 8). ' +
    'Nothing is offered for download.', style: 'bad' });
});

test('the count in words', () => {
  assert.equal(countSentence(counts(0, 0)), 'No problems');
  assert.equal(countSentence(counts(0, 1)), '1 problem: 1 warning');
  assert.equal(countSentence(counts(2, 89_517)), '89,519 problems: 2 errors, 89,517 warnings');
  assert.equal(countSentence(counts(1, 0), true), '1 problem (1 error)');
});
