// The ways a check can end: every status of VELDOR-check and the message
// that says it, in one table that the code, the README and the manual
// page all follow.
#ifndef VELDOR_CHECK_CHECK_FAILURES_H_
#define VELDOR_CHECK_CHECK_FAILURES_H_

#include "language/status_messages.h"

// The exit status of a check, as linters have them: 0 nothing found,
// 1 findings reported; the others say the check could not be made.
enum CheckStatus : int {
  kNothingFound = 0,
  kFindingsReported = 1,
  kCheckSyntax = 2,
  kCheckInvalidInput = 3,
  kCheckReadFailed = 4,
  kCheckTokenTooLong = 5,
  kCheckOutOfMemory = 6,
  kReportNotWritten = 7,
  kReportIsInput = 8,
};

// Every status and the message that says it on standard error. Statuses
// 0 and 1 have none: their report is on standard output.
inline constexpr StatusMessage kCheckFailures[] = {
    {kCheckSyntax, "Syntax: VELDOR-check infile main_function_name\n"},
    {kCheckInvalidInput, kInvalidInputMessage},
    {kCheckReadFailed, kReadFailedMessage},
    {kCheckTokenTooLong, kTokenTooLongMessage},
    {kCheckOutOfMemory, kOutOfMemoryMessage},
    {kReportNotWritten, "Failed to write the report!\n"},
    {kReportIsInput, "Input and report are the same file!\n"},
};

// Says on standard error why the check could not be made, closes the
// input and gives the status to end with.
int CheckFails(CheckStatus status);

#endif  // VELDOR_CHECK_CHECK_FAILURES_H_
