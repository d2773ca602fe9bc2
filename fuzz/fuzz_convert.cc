// Fuzz target: converts each input in full, as the command does, and
// checks what it wrote.
//
// The first byte picks the main function name; the rest is the input
// file. For every input: the output starts with the header; every line but
// the last ends in CR LF; a finished run ends with the trailer and decodes
// back into the input's tokens (strings whole, comments dropped); a
// premature end leaves no trailer and decodes into the tokens before the
// last keyword; the console holds exactly the warnings and message due.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "file/file.h"
#include "fuzz/fuzz_files.h"
#include "tests/files.h"
#include "tests/round_trip.h"

int VeldorMain(int argc, char** argv);

namespace {

// Removes the files of the run and their folder, at exit.
void RemoveDir() {
  RemoveFuzzDir({"/in", "/out", "/console"});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static const std::string kNames[] = {"MAIN", "", "st art", "'q'",
                                       std::string(300, 'N')};
  std::string main_name = kNames[size ? data[0] % 5 : 0];
  std::string program(reinterpret_cast<const char*>(data) + (size ? 1 : 0),
                      size ? size - 1 : 0);
  static const bool cleanup = std::atexit(RemoveDir) == 0;
  (void)cleanup;
  std::string in_path = FuzzDir() + "/in", out_path = FuzzDir() + "/out";
  WriteFile(in_path, program);

  // The console, standard output, goes to a file of its own for the run.
  std::string said;
  int status = RunToFile(VeldorMain, {"VELDOR", in_path, out_path, main_name},
                         FuzzDir() + "/console", &said);
  Check(FilesClosed(), "a file left open");

  Expected want = Expect(program);
  bool premature = want.premature;
  Check(status == (premature ? 4 : 0), "status " + std::to_string(status));
  Check(said == want.console, "console: \"" + said + "\"");

  std::string output = ReadFile(out_path);
  Check(output.rfind("\\<<\r\n", 0) == 0, "no header");
  Decoded d = DecodeOutput(output, main_name);
  Check(d.ok, d.error);
  Check(d.complete == !premature, premature ? "trailer after a premature end"
                                            : "no trailer");
  if (premature)
    want.tokens.pop_back();  // the keyword with no name
  Check(d.tokens == want.tokens, "tokens differ from the input's");
  return 0;
}
