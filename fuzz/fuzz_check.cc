// Fuzz target: checks each input in full, as VELDOR-check does, and
// checks its report.
//
// The first byte picks the main function name; the rest is the input
// file. For every input: the status is 0 with an empty report or 1 with
// findings; every line has the form FILE:LINE:COLUMN: SEVERITY: TEXT [KIND]
// with one of the known kinds, the severity "error" for a premature end
// and "warning" for the others; every position stands on a byte of the
// input; the lines are sorted by position. Counted in characters, the
// report has the same lines, each column at most the byte column.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "check/check_run.h"
#include "file/file.h"
#include "fuzz/fuzz_files.h"
#include "language/finding.h"
#include "tests/files.h"

namespace {

// Removes the files of the run and their folder, at exit.
void RemoveDir() {
  RemoveFuzzDir({"/in", "/report"});
}

// The offset of the byte at `line`:`column` of `program`, or -1 if no
// byte stands there.
long OffsetOf(const std::string& program, unsigned long line,
              unsigned long column) {
  std::size_t start = 0;
  for (unsigned long l = 1; l < line; ++l) {
    start = program.find('\n', start);
    if (start == std::string::npos)
      return -1;
    ++start;
  }
  std::size_t at = start + column - 1;
  std::size_t line_end = program.find('\n', start);
  if (column == 0 || at >= program.size() ||
      (line_end != std::string::npos && at > line_end))
    return -1;
  return static_cast<long>(at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static const std::string kNames[] = {"MAIN", "", "A", "'q'", "LOOP"};
  static const std::set<std::string> kKinds = [] {
    std::set<std::string> names;
    for (const FindingKindInfo& kind : kFindingKinds)
      names.insert(kind.name);
    return names;
  }();
  std::string main_name = kNames[size ? data[0] % 5 : 0];
  std::string program(reinterpret_cast<const char*>(data) + (size ? 1 : 0),
                      size ? size - 1 : 0);
  static const bool cleanup = std::atexit(RemoveDir) == 0;
  (void)cleanup;
  std::string in_path = FuzzDir() + "/in";
  WriteFile(in_path, program);

  // The report, standard output, goes to a file of its own for the run.
  std::string said;
  int status = RunToFile(RunCheck, {"VELDOR-check", in_path, main_name},
                         FuzzDir() + "/report", &said);
  Check(FilesClosed(), "the input left open");
  Check(status == (said.empty() ? 0 : 1), "status " + std::to_string(status));

  long last = -1;
  for (std::size_t at = 0; at < said.size();) {
    std::size_t end = said.find('\n', at);
    Check(end != std::string::npos, "a report line without its end");
    std::string line = said.substr(at, end - at);
    at = end + 1;
    Check(line.rfind(in_path + ":", 0) == 0, "no file name: " + line);
    unsigned long l = 0, c = 0;
    int used = 0;
    char severity[8] = "";
    Check(std::sscanf(line.c_str() + in_path.size(), ":%lu:%lu: %7[a-z]: %n",
                      &l, &c, severity, &used) == 3 && used > 0,
          "no position: " + line);
    long offset = OffsetOf(program, l, c);
    Check(offset >= 0, "a position outside the input: " + line);
    Check(offset >= last, "the report is not sorted: " + line);
    last = offset;
    std::size_t open = line.rfind(" [");
    std::string kind = open == std::string::npos
                           ? ""
                           : line.substr(open + 2, line.size() - open - 3);
    Check(line.back() == ']' && kKinds.count(kind), "no known kind: " + line);
    Check(std::string(severity) ==
              (kind == "premature-end" ? "error" : "warning"),
          "the wrong severity: " + line);
  }

  std::string in_characters;
  int again = RunToFile(RunCheck,
                        {"VELDOR-check", "--column-unit=character", in_path,
                         main_name},
                        FuzzDir() + "/report", &in_characters);
  Check(again == status, "another status in characters");
  for (std::size_t at = 0, at_c = 0; at < said.size();) {
    std::size_t end = said.find('\n', at);
    std::size_t end_c = in_characters.find('\n', at_c);
    Check(end_c != std::string::npos, "a line fewer in characters");
    unsigned long l = 0, c = 0, l_c = 0, c_c = 0;
    int used = 0, used_c = 0;
    std::sscanf(said.c_str() + at + in_path.size(), ":%lu:%lu: %n", &l, &c,
                &used);
    std::sscanf(in_characters.c_str() + at_c + in_path.size(), ":%lu:%lu: %n",
                &l_c, &c_c, &used_c);
    Check(l_c == l && c_c >= 1 && c_c <= c &&
              said.compare(at + in_path.size() + used,
                           end - (at + in_path.size() + used), in_characters,
                           at_c + in_path.size() + used_c,
                           end_c - (at_c + in_path.size() + used_c)) == 0,
          "another line in characters: " + in_characters.substr(at_c, end_c - at_c));
    at = end + 1;
    at_c = end_c + 1;
  }
  return 0;
}
