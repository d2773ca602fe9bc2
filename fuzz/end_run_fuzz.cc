// How a run ends in the fuzz build: the run's status is thrown to the
// fuzz target, so that one process can convert input after input. The
// fatal path has closed the files already.
#include "VELDOR.h"
#include "fuzz/run_ended.h"

void EndRun(int status) {
  throw RunEnded{status};
}
