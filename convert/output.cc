// The pieces of the output file, written a line at a time.
#include "convert/output.h"

#include "VELDOR.h"
#include "file.h"

namespace {

// The line being put together; it grows to the longest line written.
// Every line starts afresh with an assign, so a line cut short by a
// failed write leaves nothing behind for the next.
std::string line;

// Hands one completed line to the operating system in one call.
void Send(const char* bytes, std::size_t size) {
  if (!WriteOutput(bytes, size))
    Fatal("Failed to write output file!\n", 6);
}

// Ends `line` with CR LF and sends it.
void EndLine() {
  line.append("\r\n", 2);
  Send(line.data(), line.size());
}

}  // namespace

void WriteHeader() {
  line.assign("\\<<");
  EndLine();
}

void WriteTokenLine() {
  // The hot path: the line end goes into the token's spare bytes, and the
  // line leaves straight from there.
  temp.at[temp.size] = '\r';
  temp.at[temp.size + 1] = '\n';
  Send(temp.data(), temp.size + 2);
}

void WriteJumpLine() {
  line.assign("#6FD1h SYSEVAL ").append(temp.data(), temp.size);
  EndLine();
}

void WriteSegmentBreak() {
  line.assign(temp.data(), temp.size);
  EndLine();
  line.assign("\\>>");
  EndLine();
  line.assign("'").append(name).append("' STO");
  EndLine();
  line.assign("\\<<");
  EndLine();
}

void WriteTrailer() {
  line.assign("'").append(name).append("'");
  EndLine();
  line.assign(" STO ");
  EndLine();
  Send("\\>>", 3);  // the last line, with no line end
}
