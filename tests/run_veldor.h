// Running the built command from a test, the way a user runs it.
#ifndef VELDOR_TESTS_RUN_VELDOR_H_
#define VELDOR_TESTS_RUN_VELDOR_H_

#include <string>
#include <vector>

#include "tests/files.h"

// What one run left behind on the console.
struct RunResult {
  int status = -1;      // the exit status; -1 if the process did not exit
  int signal = 0;       // the signal that ended it, if one did
  bool timed_out = false;  // killed after the time limit of a run
  long peak_kib = 0;    // its peak resident memory
  std::string out;      // all it wrote to standard output (a pipe)
  std::string err;      // all it wrote to standard error (a pipe)
};

// How the command is started, beyond its arguments and directory.
struct RunOptions {
  std::string stdin_path;  // standard input from this file; /dev/null if empty
  int stdin_fd = -1;       // or this descriptor
  int stdout_fd = -1;      // standard output to this descriptor, not captured
  int stderr_fd = -1;      // standard error to this descriptor, not captured
  bool close_stdin = false;   // started with standard input closed
  bool close_stdout = false;  // started with standard output closed
  bool close_stderr = false;  // started with standard error closed
  std::string faults;  // operating-system faults to inject (faults.cc)
  long address_space_limit = 0;  // bytes, 0 for none
  long file_size_limit = 0;      // bytes, 0 for none
  bool checker = false;  // runs VELDOR-check instead of VELDOR
};

// Runs the command with `args` in the directory `dir`. A run that has not
// ended after a minute is killed and reported as timed out.
RunResult RunVeldor(const std::vector<std::string>& args,
                    const std::string& dir, const RunOptions& options = {});

// Runs the program `words[0]`, looked for on PATH, with the rest of
// `words` as its arguments, as RunVeldor runs the command.
RunResult RunWords(std::vector<std::string> words, const std::string& dir,
                   const RunOptions& options = {});

// Runs veldor_test_helper.exe (tests/test_helper-win32.cc), which stands
// beside the VELDOR.exe of VELDOR_TEST_COMMAND, under the same wrapper.
RunResult RunWindowsHelper(const std::vector<std::string>& args,
                           const std::string& dir,
                           const RunOptions& options = {});

// Whether the tests run in CI (CI=true), where nothing the run is meant
// to cover may be skipped.
bool RunByCi();

// A new, empty directory of the test's own under the temporary directory.
std::string MakeTempDir();

// DOS text lines: `Complete` ends the last line with nothing, as a whole
// output does; `Partial` ends every line with CR LF, as an output cut off
// by a fatal error does.
std::string Complete(const std::vector<std::string>& lines);
std::string Partial(const std::vector<std::string>& lines);

#endif  // VELDOR_TESTS_RUN_VELDOR_H_
