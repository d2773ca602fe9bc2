// Running the built command from a test, the way a user runs it.
#ifndef VELDOR_TESTS_RUN_VELDOR_H_
#define VELDOR_TESTS_RUN_VELDOR_H_

#include <string>
#include <vector>

#include "tests/files.h"

// What one run left behind on the console.
struct RunResult {
  int status = -1;  // the exit status; -1 if the process did not exit
  std::string out;  // all it wrote to standard output
  std::string err;  // all it wrote to standard error
};

// Whether the command under test is the native one, so that cases that
// need POSIX files (named pipes, /dev/full, links) can run.
bool NativeCommand();

// Runs the command with `args` in the directory `dir`, standard input read
// from `input` (a path, or /dev/null when empty).
RunResult RunVeldor(const std::vector<std::string>& args,
                    const std::string& dir, const std::string& input = "");

// A new, empty directory of the test's own under the temporary directory.
std::string MakeTempDir();

// DOS text lines: `Complete` ends the last line with nothing, as a whole
// output does; `Partial` ends every line with CR LF, as an output cut off
// by a fatal error does.
std::string Complete(const std::vector<std::string>& lines);
std::string Partial(const std::vector<std::string>& lines);

#endif  // VELDOR_TESTS_RUN_VELDOR_H_
