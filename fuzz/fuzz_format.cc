// Fuzz target of the formatter: formats each input, converts the input
// and the formatted text, and formats the formatted text again.
//
// The first byte picks the main function name and the indentation; the
// rest is the input file. For every input: the converter's status,
// console and output file are the same for both texts, byte for byte,
// and the formatted text formats to itself.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "file/file.h"
#include "format/layout.h"
#include "fuzz/fuzz_files.h"
#include "tests/files.h"

int VeldorMain(int argc, char** argv);

namespace {

// Removes the files of the run and their folder, at exit.
void RemoveDir() {
  RemoveFuzzDir({"/in", "/out", "/console"});
}

// What the converter makes of `program` with `main_name`: its status,
// its console and its output file.
std::string Converted(const std::string& program, const std::string& main_name) {
  std::string in_path = FuzzDir() + "/in", out_path = FuzzDir() + "/out";
  WriteFile(in_path, program);
  unlink(out_path.c_str());
  std::string said;
  int status = RunToFile(VeldorMain, {"VELDOR", in_path, out_path, main_name},
                         FuzzDir() + "/console", &said);
  Check(FilesClosed(), "a file left open");
  return std::to_string(status) + "\n" + said + "\n" + ReadFile(out_path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static const std::string kNames[] = {"MAIN", "LOOP", "A"};
  static const Indentation kIndentations[] = {{2, false}, {4, false}, {1, true}};
  const unsigned pick = size ? data[0] : 0;
  const std::string main_name = kNames[pick % 3];
  const Indentation indentation = kIndentations[(pick / 3) % 3];
  std::string program(reinterpret_cast<const char*>(data) + (size ? 1 : 0),
                      size ? size - 1 : 0);
  static const bool cleanup = std::atexit(RemoveDir) == 0;
  (void)cleanup;

  std::string formatted = FormatText(program, indentation);
  Check(FormatText(formatted, indentation) == formatted,
        "the formatted text formats to another");
  Check(Converted(formatted, main_name) == Converted(program, main_name),
        "the converter writes another output for the formatted text");
  return 0;
}
