// The rules about the two files and the console that are the same on every
// platform.
#include "file.h"

#include "input/token_reader.h"

namespace {

// Where console messages go: 1, 2, or -1 for nowhere.
int console = 1;

// Whether `a` and `b` are known to be one file, of whatever kind.
bool Identical(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.volume == b.volume && a.index == b.index;
}

// Whether standard output (1) or standard error (2) is one of the files.
bool ConsoleIsAFile(int which) {
  FileIdentity c = IdentityOfConsole(which);
  return Identical(c, IdentityOfInput()) || Identical(c, IdentityOfOutput());
}

}  // namespace

bool OpenInput(const std::string& path) {
  StartReading();
  return OpenInputFile(path);
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return Identical(a, b) && !a.device;
}

bool OutputMayBeInput() {
  FileIdentity in = IdentityOfInput(), out = IdentityOfOutput();
  if (!in.known || !out.known)
    return true;
  return SameFile(in, out);
}

void ChooseConsole() {
  if (!ConsoleIsAFile(1))
    console = 1;
  else if (!ConsoleIsAFile(2))
    console = 2;
  else
    console = -1;
}

void Say(std::string_view text) {
  if (console >= 0)
    ConsoleWrite(console, text.data(), text.size());
}
