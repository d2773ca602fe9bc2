// The fatal path.
#include "failures.h"

#include "file.h"

// A status without a message still closes both files and is returned.
int Fail(Status status) {
  if (const char* message = MessageOf(kFailures, status))
    Say(message);
  CloseInput();
  CloseOutput();
  return status;
}
