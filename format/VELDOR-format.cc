// VELDOR-format: lay out programs for VELDOR the one way, without
// changing what the calculator gets.
//
// usage: VELDOR-format [-l | -d | -w] [--indent N|tab] [file ...]
//
// Only the whitespace at the start of a line, between the tokens of a
// line and at its end changes; tokens, strings, comments and line ends
// stay as they are. The status is 0 when all went well, 1 with -l or -d
// when a file's layout differs; the others say on standard error which
// file could not be formatted and why.
#include <cstdlib>
#include <new>

#include "file/file.h"
#include "format/format_failures.h"
#include "format/format_run.h"

// A failed allocation anywhere in the run ends it with a message.
static void OutOfMemory() {
  std::exit(FormatFails(kFormatOutOfMemory));
}

int main(int argc, char** argv) {
  PrepareProcess();
  std::set_new_handler(OutOfMemory);
  return RunFormat(argc, argv);
}
