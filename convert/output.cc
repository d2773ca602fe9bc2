// The pieces of the output file, written a line at a time.
#include "convert/output.h"

#include <string>
#include <string_view>

#include "file.h"
#include "run_state.h"

namespace {

// The line being put together; it grows to the longest line written.
std::string line;

// Hands `bytes` to the operating system in one call, unless a write has
// failed already.
void Send(std::string_view bytes) {
  if (!output.failed && !WriteOutput(bytes.data(), bytes.size()))
    output.failed = true;
}

// Sends the pieces as one line, ended with CR LF. Put together in place,
// so that a long name is held once in the line and nowhere else.
void SendLine(std::string_view first, std::string_view second = {},
              std::string_view third = {}) {
  line.assign(first).append(second).append(third).append("\r\n");
  Send(line);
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
