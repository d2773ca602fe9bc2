// The checker's fatal path.
#include "check/check_failures.h"

#include <cstdio>

#include "file/file.h"

int CheckFails(CheckStatus status) {
  // A status that has no message prints nothing, yet the input is still closed.
  if (const char* message = MessageOf(kCheckFailures, status))
    std::fputs(message, stderr);
  CloseInput();
  return status;
}
