// The fatal path.
#include "convert/failures.h"

#include "file/file.h"

// Closes both files even when the status has no message.
int Fail(Status status) {
  if (const char* message = MessageOf(kFailures, status))
    Say(message);
  CloseInput();
  CloseOutput();
  return status;
}
