// The ways a run of the formatter can end: every status of VELDOR-format
// and the message that says it, in one table that the code, the README
// and the manual page all follow.
#ifndef VELDOR_FORMAT_FORMAT_FAILURES_H_
#define VELDOR_FORMAT_FORMAT_FAILURES_H_

#include <string>

#include "language/status_messages.h"

// The exit status, as gofmt and shfmt have them: 0 all done, 1 a file's
// layout differs (-l, -d); the others say a file could not be formatted.
enum FormatStatus : int {
  kFormatted = 0,
  kLayoutDiffers = 1,
  kFormatSyntax = 2,
  kFormatInvalidInput = 3,
  kFormatReadFailed = 4,
  kFormatTokenTooLong = 5,
  kFormatOutOfMemory = 6,
  kFormatOutputNotWritten = 7,
  kFileNotWritten = 8,
};

// Every status and the message that says it on standard error, behind
// the name of the file concerned and ": " (but for the syntax). Statuses
// 0 and 1 have none.
inline constexpr StatusMessage kFormatFailures[] = {
    {kFormatSyntax,
     "Syntax: VELDOR-format [-l | -d | -w] [--indent N|tab] [file ...]\n"},
    {kFormatInvalidInput, kInvalidInputMessage},
    {kFormatReadFailed, kReadFailedMessage},
    {kFormatTokenTooLong, kTokenTooLongMessage},
    {kFormatOutOfMemory, kOutOfMemoryMessage},
    {kFormatOutputNotWritten, "Failed to write the output!\n"},
    {kFileNotWritten, "Failed to write the file!\n"},
};

// Says on standard error why `file` could not be formatted (nothing
// before the message where `file` is empty) and gives the status.
int FormatFails(FormatStatus status, const std::string& file = "");

#endif  // VELDOR_FORMAT_FORMAT_FAILURES_H_
