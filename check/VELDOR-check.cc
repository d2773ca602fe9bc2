// VELDOR-check: find the mistakes in a program for VELDOR that the
// calculator would hide, before the program is loaded.
//
// usage: VELDOR-check infile main_function_name
//
// Reads the input as VELDOR reads it, writes no file, and prints one line
// per finding on standard output, in GCC's form, so that editors jump to
// each. The status is 0 when nothing is found and 1 when findings were
// printed; the others say on standard error why no check was made.
#include <cstdlib>
#include <new>

#include "check/check_failures.h"
#include "check/check_run.h"
#include "file/file.h"

// A failed allocation anywhere in the check ends it with a message.
static void OutOfMemory() {
  std::exit(CheckFails(kCheckOutOfMemory));
}

int main(int argc, char** argv) {
  PrepareProcess();
  std::set_new_handler(OutOfMemory);
  return RunCheck(argc, argv);
}
