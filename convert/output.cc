// The pieces of the output file, written a line at a time.
#include "convert/output.h"

#include "VELDOR.h"
#include "file.h"

namespace {

// The line being put together; it grows to the longest line written.
std::string line;

// Hands `line` to the operating system, with a line end unless it is the
// output's last line, and starts the next one.
void EndLine(bool crlf = true) {
  if (crlf)
    line.append("\r\n", 2);
  if (!WriteOutput(line.data(), line.size()))
    Fatal("Failed to write output file!\n", 6);
  line.clear();
}

}  // namespace

void WriteHeader() {
  line.append("\\<<");
  EndLine();
}

void WriteTokenLine() {
  line.append(temp);
  EndLine();
}

void WriteJumpLine() {
  line.append("#6FD1h SYSEVAL ").append(temp);
  EndLine();
}

void WriteSegmentBreak() {
  line.append(temp);
  EndLine();
  line.append("\\>>");
  EndLine();
  line.append("'").append(name).append("' STO");
  EndLine();
  line.append("\\<<");
  EndLine();
}

void WriteTrailer() {
  line.append("'").append(name).append("'");
  EndLine();
  line.append(" STO ");
  EndLine();
  line.append("\\>>");
  EndLine(false);
}
