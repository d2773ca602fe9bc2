// The formatter's fatal paths.
#include "format/format_failures.h"

#include <cstdio>

// Joins file prefix and table message into one write, then returns `status` so callers can return
// the call itself.
int FormatFails(FormatStatus status, const std::string& file) {
  std::string text;
  if (!file.empty())
    text = file + ": ";
  if (const char* message = MessageOf(kFormatFailures, status))
    text += message;
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  return status;
}
