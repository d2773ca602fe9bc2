// The rules about the two files and the console that are the same on every
// platform.
#include "file/file.h"

#include <cerrno>
#include <cstdio>

#include "file/file_platform.h"

InputFile input;
OutputFile output;

namespace {

// Where console messages go: 1, 2, or -1 for nowhere.
int console = 1;

// Whether a call on `fd` that failed with errno is to be made again: it
// was interrupted, or the descriptor would have blocked and is now ready.
bool TryAgain(int fd, bool writing) {
  if (errno == EINTR)
    return true;
  return (errno == EAGAIN || errno == EWOULDBLOCK) &&
         WaitUntilReady(fd, writing);
}

// Writes all `size` bytes at `buf` to `fd`, continuing a write cut short
// from where it stopped. False at the first failure.
bool WriteAll(int fd, const char* buf, std::size_t size) {
  while (size > 0) {
    long n = WriteOnce(fd, buf, size);
    if (n > 0) {
      buf += n;
      size -= static_cast<std::size_t>(n);
    } else if (n == 0 || !TryAgain(fd, true)) {
      return false;
    }
  }
  return true;
}

// Whether `a` and `b` are both read and are of different kinds, which one
// file never is.
bool DifferentKinds(const FileIdentity& a, const FileIdentity& b) {
  return a.kind != FileKind::kUnknown && b.kind != FileKind::kUnknown &&
         a.kind != b.kind;
}

// Whether `a` and `b` are known to be one file, of whatever kind.
bool Identical(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && !DifferentKinds(a, b) &&
         a.volume == b.volume && a.index == b.index;
}

// Whether the standard stream whose identity is `stream` may be `file`.
// A character device such as a terminal never is: messages belong on it,
// whatever else it serves. A stream that cannot be told from the files
// may be one of them, unless it is a pipe, which neither file can be
// without saying so: a pipe named by a path has a readable identity on
// POSIX, and on Windows each opening of a named pipe is a connection of
// its own.
bool StreamMayBe(const FileIdentity& stream, const FileIdentity& file) {
  if (stream.kind == FileKind::kDevice)
    return false;
  if (!stream.known)
    return stream.kind != FileKind::kPipe;
  return Identical(stream, file);
}

// Whether standard output (1) or standard error (2) may be the file at
// one of the paths. Standard output named `-` as the output is that file,
// whatever its identity tells (a pipe on Windows tells nothing), unless
// it is a character device.
bool ConsoleMayBeAFile(int which, const std::string& in_path,
                       const std::string& out_path) {
  FileIdentity c = IdentityOfDescriptor(which);
  if (which == 1 && out_path == kStandardStream && c.kind != FileKind::kDevice)
    return true;
  return StreamMayBe(c, IdentityOfInputPath(in_path)) ||
         StreamMayBe(c, IdentityOfOutputPath(out_path));
}

}  // namespace

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return Identical(a, b) && a.kind != FileKind::kDevice;
}

bool OneNamedPipe(const std::string& in, const std::string& out) {
  FileIdentity a = IdentityOfInputPath(in);
  return a.named_pipe && SameFile(a, IdentityOfOutputPath(out));
}

FileIdentity IdentityOfInput() {
  return IdentityOfDescriptor(input.fd);
}

FileIdentity IdentityOfInputPath(const std::string& path) {
  return path == kStandardStream ? IdentityOfStandardStream(0)
                                 : IdentityOfPath(path);
}

FileIdentity IdentityOfOutputPath(const std::string& path) {
  return path == kStandardStream ? IdentityOfStandardStream(1)
                                 : IdentityOfPath(path);
}

bool StandardOutputMayBeInput() {
  return StreamMayBe(IdentityOfDescriptor(1), IdentityOfInput());
}

bool OutputMayBeInput() {
  FileIdentity in = IdentityOfInput(), out = IdentityOfDescriptor(output.fd);
  if (DifferentKinds(in, out))
    return false;
  if (!in.known || !out.known)
    return true;
  return SameFile(in, out);
}

void ChooseConsole(const std::string& in_path, const std::string& out_path) {
  if (!ConsoleMayBeAFile(1, in_path, out_path))
    console = 1;
  else if (!ConsoleMayBeAFile(2, in_path, out_path))
    console = 2;
  else
    console = -1;
}

void Say(std::string_view text) {
  if (console >= 0)
    WriteAll(console, text.data(), text.size());
}

bool WriteStandardOutput(std::string_view text) {
  return !StartedClosed(1) && WriteAll(1, text.data(), text.size());
}

long ReadInput(char* buf, std::size_t size) {
  for (;;) {
    long n = ReadOnce(input.fd, buf, size);
    if (n >= 0 || !TryAgain(input.fd, false))
      return n;
  }
}

long ReadInputWithin(char* buf, std::size_t size, int milliseconds) {
  return ReadableWithin(input.fd, milliseconds) ? ReadInput(buf, size) : 0;
}

void GiveBackInput(std::size_t count) {
  if (count > 0)
    MoveInputOffset(-static_cast<long long>(count), SEEK_CUR);
}

long long InputOffset() {
  if (IdentityOfInput().kind != FileKind::kDisk)
    return -1;
  return MoveInputOffset(0, SEEK_CUR);
}

bool SeekInput(long long offset) {
  return MoveInputOffset(offset, SEEK_SET) == offset;
}

bool WriteOutput(const char* buf, std::size_t size) {
  return WriteAll(output.fd, buf, size);
}

void CloseInput() {
  // One inherited descriptor may serve as both files (a terminal named
  // /dev/fd/0 twice); the output's close is the one that counts.
  if (input.fd >= 0 && input.fd != output.fd)
    CloseDescriptor(input.fd);
  input.fd = -1;
}

bool CloseOutput() {
  if (output.fd < 0)
    return true;
  bool closed = CloseDescriptor(output.fd);
  output.fd = -1;
  return closed;
}

bool FilesClosed() {
  return input.fd < 0 && output.fd < 0;
}
