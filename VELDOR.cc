// VELDOR: cut one long program with labels and jumps into segments.
//
// usage: VELDOR infile outfile main_function_name
//
// The run checks its arguments, opens both files, frames the conversion
// pass with the header and trailer of the output, and closes both files.
// The input is checked before the output is opened, and the output is
// emptied only once it is known not to be the input, so a bad argument or
// a bad input never touches the output file and the input is never lost.
#include <new>
#include <string>

#include "VELDOR.h"
#include "convert/output.h"
#include "convert/pass.h"
#include "file.h"

// A failed allocation anywhere in the run ends it with a message.
static void OutOfMemory() {
  Fatal("Out of memory!\n", 9);
}

int main(int argc, char** argv) {
  PrepareProcess();
  std::set_new_handler(OutOfMemory);
  if (argc != 4)
    Fatal("Syntax: VELDOR infile outfile main_function_name\n", 1);
  std::string in_path = PathArgument(argv, 1);
  std::string out_path = PathArgument(argv, 2);
  if (!OpenInput(in_path))
    Fatal("Invalid input file!\n", 2);
  ChooseConsole();
  if (SameFile(IdentityOfInput(), IdentityOfPath(out_path)))
    Fatal("Input and output are the same file!\n", 5);
  if (!OpenOutput(out_path))
    Fatal("Failed to open output file!\n", 3);
  ChooseConsole();
  if (OutputMayBeInput())
    Fatal("Input and output are the same file!\n", 5);
  if (!EmptyOutput())
    Fatal("Failed to open output file!\n", 3);
  WriteHeader();
  name = argv[3];
  WriteAgain();
  WriteTrailer();
  CloseInput();
  if (!CloseOutput())
    Fatal("Failed to write output file!\n", 6);
  return 0;
}
