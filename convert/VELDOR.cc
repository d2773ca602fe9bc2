// VELDOR: cut one long program with labels and jumps into segments.
//
// usage: VELDOR infile outfile main_function_name
//        VELDOR --help | --version
//
// The run checks its arguments, opens both files, frames the conversion
// pass with the header and trailer of the output, and closes both files.
// The input is checked before the output is opened, and the output is
// emptied only once it is known not to be the input, so a bad argument or
// a bad input never touches the output file and the input is never lost.
//
// The arguments are bytes: as given on POSIX; on Windows the WTF-8 of the
// Unicode command line, which VELDOR-win32.cc hands to main.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "convert/failures.h"
#include "convert/output.h"
#include "convert/pass.h"
#include "file/file.h"
#include "file/input_source.h"
#include "language/token_reader.h"

// What --help and --version, the only argument, print on standard output.
static const char kUsage[] =
    "Usage: VELDOR infile outfile main_function_name\n"
    "Cut the program in infile, written with GLABEL name and GOTOGL name,\n"
    "into segments, each stored under a variable of its own, and write it\n"
    "to outfile as DOS text; the first segment is stored under\n"
    "main_function_name. A - as infile is standard input, as outfile\n"
    "standard output.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n";
static const char kVersion[] = "VELDOR " VELDOR_VERSION "\n";

// A failed allocation anywhere in the run ends it with a message.
static void OutOfMemory() {
  std::exit(Fail(kOutOfMemory));
}

// Prints `text`, the help or the version: status 0, or the status of a
// wrong argument count where standard output could not take it.
static int Print(const char* text) {
  return WriteStandardOutput(text) ? 0 : kSyntax;
}

int main(int argc, char** argv) {
  PrepareProcess();
  std::set_new_handler(OutOfMemory);
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    return Print(kUsage);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    return Print(kVersion);
  if (argc != 4)
    return Fail(kSyntax);
  std::string in_path = argv[1];
  std::string out_path = argv[2];
  ChooseConsole(in_path, out_path);
  if (OneNamedPipe(in_path, out_path))
    return Fail(kSameFile);
  if (!OpenInput(in_path))
    return Fail(kInvalidInput);
  if (SameFile(IdentityOfInput(), IdentityOfOutputPath(out_path)))
    return Fail(kSameFile);
  if (!OpenOutput(out_path))
    return Fail(kOutputNotOpened);
  if (OutputMayBeInput())
    return Fail(kSameFile);
  if (!EmptyOutput())
    return Fail(kOutputNotOpened);
  Output out;
  WriteHeader(&out);
  std::string segment_name = argv[3];
  InputFileSource source;
  TokenReader reader(&source);
  Status status = ConvertLabels(&reader, &out, &segment_name);
  if (status != kConverted)
    return Fail(status);
  WriteTrailer(&out, segment_name);
  CloseInput();
  if (!CloseOutput() || out.failed)
    return Fail(kWriteFailed);
  return 0;
}
