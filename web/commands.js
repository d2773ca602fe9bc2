// What the page knows of the two commands: the statuses it tells apart
// and the texts it reads in what they print. Each is a copy of the
// commands' own: failures.h (kFailures), check/check_failures.h
// (kCheckFailures), convert/depth.h (the warning) and the finding kinds of
// check/checker.cc. commands_test.mjs compares them with those, so that a
// change on either side fails a test.

// The converter's statuses that the page tells apart.
export const STATUS = { converted: 0, prematureEnd: 4, writeFailed: 6 };

// The messages of the failures that can end a run after warnings, by
// status.
export const FAILURE_MESSAGES = new Map([
  [4, 'Premature end of file!'],
  [6, 'Failed to write output file!\n'],
  [7, 'Failed to read input file!\n'],
  [8, 'Token too long!\n'],
  [9, 'Out of memory!\n'],
]);

// The converter's warning, around the label's name.
export const WARNING_BEFORE_NAME = 'Warning!  Label definiton "';
export const WARNING_AFTER_NAME = '" not in top level!';

// The checker's statuses of a check that was made, with or without
// findings; any other says it could not be made.
export const CHECK_STATUS = { nothingFound: 0, findingsReported: 1 };

// The kinds of the checker's findings that the converter's messages are
// also about.
export const KIND = { notTopLevel: 'not-top-level', prematureEnd: 'premature-end' };
