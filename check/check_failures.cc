// The checker's fatal path.
#include "check/check_failures.h"

#include <cstdio>

#include "file.h"

int CheckFails(CheckStatus status) {
  for (const CheckFailure& f : kCheckFailures) {
    if (f.status == status)
      std::fputs(f.message, stderr);
  }
  CloseInput();
  return status;
}
