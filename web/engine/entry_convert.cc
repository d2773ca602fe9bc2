// The page's way into the converter: the command's own main, built as
// VeldorMain, called once per conversion in the one WebAssembly instance
// the page keeps. Every run opens, reads and closes its files afresh, as
// the fuzz target relies on too, so no state of one run reaches the next.
#include <cstdio>

int VeldorMain(int argc, char** argv);

// Runs `VELDOR infile outfile main_function_name` with `argv` and gives
// its status. Anything the C library still buffers for the console goes
// out before the page reads it.
extern "C" int veldor_convert(int argc, char** argv) {
  int status = VeldorMain(argc, argv);
  std::fflush(nullptr);
  return status;
}
