// The words of the page's status: how a conversion stands, and how many
// problems it has, of which severity. Never the words (or the colour) of
// an earlier run: each is made from the run on screen alone.
import { STATUS } from '../engine/statuses.js';

// The count in words: how many problems, of which severity ("3
// problems: 1 error, 2 warnings"; in `brackets`, "3 problems (1 error, 2
// warnings)").
export function countSentence(counts, brackets = false) {
  if (counts.total === 0) return 'No problems';
  const of = (n, word) => `${n.toLocaleString('en')} ${word}${n === 1 ? '' : 's'}`;
  const parts = [];
  if (counts.errors) parts.push(of(counts.errors, 'error'));
  if (counts.warnings) parts.push(of(counts.warnings, 'warning'));
  return brackets ? `${of(counts.total, 'problem')} (${parts.join(', ')})` : `${of(counts.total, 'problem')}: ${parts.join(', ')}`;
}

// The sentence and style of a finished conversion with status `status`:
// `why` the message of a failure; `counts` the problems found (countRows);
// `pending` while the checker is still at work.
export function statusOf(status, { why = '', counts = null, pending = false } = {}) {
  if (status === STATUS.converted) {
    if (pending)
      return { sentence: 'The output is complete; the checker is still looking for problems.', style: 'pending' };
    if (counts && counts.total > 0)
      return { sentence: `The output is complete, with ${countSentence(counts, true)}. ` +
        'It converts, but may not do what the program says: see Problems.', style: 'warn' };
    return { sentence: counts ? 'The output is complete: no problems found.' : 'The output is complete.', style: 'ok' };
  }
  const found = counts && counts.total > 0 ? ` Problems lists ${countSentence(counts, true)}.` : '';
  if (status === STATUS.prematureEnd)
    return { sentence: 'The output is incomplete: the program ends with a GLABEL or GOTOGL that has ' +
      'no label name behind it. Below is what was written up to there; it is not offered ' +
      'for download. Add the missing name.' + found, style: 'bad' };
  if (status === STATUS.writeFailed)
    return { sentence: 'The output is incomplete: it could not be written in full. ' +
      'Below is what was written; it is not offered for download.' + found, style: 'bad' };
  return { sentence: `The program was not converted: ${why ? `${why} ` : ''}(the command's status ${status}). ` +
    'Nothing is offered for download.' + found, style: 'bad' };
}

