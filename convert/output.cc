// The pieces of the output file, written a line at a time.
#include "convert/output.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "file.h"
#include "run_state.h"

namespace {

// The line being put together; it grows to the longest line written.
std::vector<char> line;

// Hands `bytes` to the operating system in one call, unless a write has
// failed already.
void Send(std::string_view bytes) {
  if (!output.failed && !WriteOutput(bytes.data(), bytes.size()))
    output.failed = true;
}

// Makes `line` hold at least `size` bytes. The old line goes before a
// longer one is taken, so that memory holds one line at a time.
char* LineOf(std::size_t size) {
  if (line.size() < size) {
    line.clear();
    line.shrink_to_fit();
    line.resize(size);
  }
  return line.data();
}

// Sends the pieces as one line, ended with CR LF. Put together in place,
// so that a long name is held once in the line and nowhere else.
void SendLine(std::string_view first, std::string_view second,
              std::string_view third = {}) {
  std::size_t size = first.size() + second.size() + third.size() + 2;
  char* at = LineOf(size);
  for (std::string_view piece : {first, second, third}) {
    if (!piece.empty())
      std::memcpy(at, piece.data(), piece.size());
    at += piece.size();
  }
  at[0] = '\r';
  at[1] = '\n';
  Send({line.data(), size});
}

// Sends `only` as one line, ended with CR LF: the line of most tokens,
// kept apart from the pieces above because it is a tenth cheaper.
void SendLine(std::string_view only) {
  std::size_t size = only.size() + 2;
  char* at = LineOf(size);
  std::memcpy(at, only.data(), only.size());
  at[only.size()] = '\r';
  at[only.size() + 1] = '\n';
  Send({line.data(), size});
}

}  // namespace

void WriteHeader() {
  SendLine("\\<<");
}

void WriteTokenLine() {
  SendLine(token);
}

void WriteJumpLine() {
  SendLine("#6FD1h SYSEVAL ", token);
}

void WriteSegmentBreak() {
  SendLine(token);
  SendLine("\\>>");
  SendLine("'", segment_name, "' STO");
  SendLine("\\<<");
}

void WriteTrailer() {
  SendLine("'", segment_name, "'");
  SendLine(" STO ");
  Send("\\>>");  // the last line, with no line end
}

bool OutputFailed() {
  return output.failed;
}
