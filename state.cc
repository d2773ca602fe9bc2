// The process-wide state and the fatal path.
#include <algorithm>

#include "VELDOR.h"
#include "file.h"

InFile infile;
OutFile outfile;
Token temp;
std::string name;
std::int64_t depth = 0;

// A fatal condition: say why, keep what the output already holds, stop.
void Fatal(std::string_view message, int status) {
  Say(message);
  CloseInput();
  CloseOutput();
  EndRun(status);
}

void Token::Grow(std::size_t n) {
  if (size + n > kMaxToken)
    Fatal("Token too long!\n", 8);
  std::size_t want = std::min(2 * (size + n), kMaxToken) + kShortRun + 2;
  bytes.resize(want);
  at = bytes.data();
  room = bytes.size();
}
