// Process-wide state of one run and the way a run ends.
//
// The converter works on five items that live for the whole process: the
// input and output streams, the current token, the current segment name and
// the nesting count. The token reader fills `temp`; the conversion pass
// reads it and keeps `name` and `depth`.
#ifndef VELDOR_VELDOR_H_
#define VELDOR_VELDOR_H_

#include <cstddef>
#include <cstdint>
#include <string>

// Size of one read from the input file.
constexpr std::size_t kBlockSize = 64 * 1024;

// The input stream: a file descriptor and the block the token reader is
// working through. `ended` is set once the input has ended; it stays set.
struct InFile {
  int fd = -1;
  std::size_t pos = 0;
  std::size_t len = 0;
  bool ended = false;
  char block[kBlockSize];
};

// The output stream: a file descriptor, -1 when closed.
struct OutFile {
  int fd = -1;
};

extern InFile infile;
extern OutFile outfile;
extern std::string temp;   // the current token
extern std::string name;   // the name the current segment is stored under
extern std::int64_t depth; // opening minus closing delimiters seen so far

// Writes `message` to standard output, closes the open files and ends the
// run with `status`. Every fatal condition of the run goes through here.
[[noreturn]] void Fatal(const std::string& message, int status);

// Ends the run with `status`. The command exits the process; a build that
// converts many inputs in one process links its own version.
[[noreturn]] void EndRun(int status);

#endif  // VELDOR_VELDOR_H_
