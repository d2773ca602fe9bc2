// The page's way into the checker: RunCheck, which behaves as the command
// VELDOR-check does, called once per check in the page's one WebAssembly
// instance. Built only where the checker's library is part of the build.
#include <cstdio>

#include "check/check_run.h"

// Runs `VELDOR-check infile main_function_name` with `argv` and gives its
// status, its report lines flushed for the page to read.
extern "C" int veldor_check(int argc, char** argv) {
  int status = RunCheck(argc, argv);
  std::fflush(nullptr);
  return status;
}
