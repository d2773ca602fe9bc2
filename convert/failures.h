// The ways a run can end: every status and the message that says it, in
// one table that the code, the README and the manual page all follow.
#ifndef VELDOR_FAILURES_H_
#define VELDOR_FAILURES_H_

#include "language/status_messages.h"

// The exit status of a run; 0 alone means the output is whole.
enum Status : int {
  kConverted = 0,
  kSyntax = 1,
  kInvalidInput = 2,
  kOutputNotOpened = 3,
  kPrematureEnd = 4,
  kSameFile = 5,
  kWriteFailed = 6,
  kReadFailed = 7,
  kTokenTooLong = 8,
  kOutOfMemory = 9,
};

// Every failure and its message; "Premature end of file!" alone has no
// line end.
inline constexpr StatusMessage kFailures[] = {
    {kSyntax, "Syntax: VELDOR infile outfile main_function_name\n"},
    {kInvalidInput, kInvalidInputMessage},
    {kOutputNotOpened, "Failed to open output file!\n"},
    {kPrematureEnd, "Premature end of file!"},
    {kSameFile, "Input and output are the same file!\n"},
    {kWriteFailed, "Failed to write output file!\n"},
    {kReadFailed, kReadFailedMessage},
    {kTokenTooLong, kTokenTooLongMessage},
    {kOutOfMemory, kOutOfMemoryMessage},
};

// Says on the console why the run fails, closes both files (the output
// keeps what was written) and gives the status to end with.
int Fail(Status status);

#endif  // VELDOR_FAILURES_H_
