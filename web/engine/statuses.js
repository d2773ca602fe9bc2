// The few names of the commands' statuses and finding kinds that the page
// must tell apart. Every message it shows comes from the engine's tables
// (veldor_tables); these are the names it looks them up by, copies of
// convert/failures.h (Status), check/check_failures.h (CheckStatus), the
// finding kinds of language/finding.h and the analysis' ways of ending
// of web/engine/entry_analyse.cc. statuses_test.mjs compares each with its
// source, so that a change on either side fails a test.

// The converter's statuses that the page tells apart.
export const STATUS = { converted: 0, prematureEnd: 4, writeFailed: 6 };

// The checker's statuses of a check that could not be made because the
// program could not be read to its end.
export const CHECK_STATUS = { checkReadFailed: 4, checkTokenTooLong: 5 };

// How the analysis says it read the program to its end (or to a
// premature end); its ways of stopping short of it, and the checker's
// status of each: the message the page shows for it.
export const READ_TO_END = 'ended';
export const STOPPED_READING = new Map([
  ['read-failed', CHECK_STATUS.checkReadFailed],
  ['token-too-long', CHECK_STATUS.checkTokenTooLong],
]);

// The kind of finding that the converter's own message of a premature end
// is about.
export const FINDING_KIND = { prematureEnd: 'premature-end' };
