// The fatal path.
#include "failures.h"

#include "file.h"

int Fail(Status status) {
  for (const Failure& f : kFailures) {
    if (f.status == status)
      Say(f.message);
  }
  CloseInput();
  CloseOutput();
  return status;
}
