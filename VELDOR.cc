// VELDOR: cut one long program with labels and jumps into segments.
//
// usage: VELDOR infile outfile main_function_name
//
// The run checks its arguments, opens both files, frames the conversion
// pass with the header and trailer of the output, and closes both files.
// Every check comes before the output is opened, so a bad argument or a
// bad input never touches the output file.
#include "VELDOR.h"
#include "convert/output.h"
#include "convert/pass.h"
#include "file.h"

int main(int argc, char** argv) {
  SetBinaryConsole();
  if (argc != 4)
    Fatal("Syntax: VELDOR infile outfile main_function_name\n", 1);
  if (!OpenInput(argv[1]))
    Fatal("Invalid input file!\n", 2);
  if (SameFile(argv[1], argv[2]))
    Fatal("Input and output are the same file!\n", 5);
  if (!OpenOutput(argv[2]))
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
