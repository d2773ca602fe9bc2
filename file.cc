// The two files of a run, over the platform's own file calls.
#include "file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/types.h>
#include <system_error>

#include "VELDOR.h"

#ifdef _WIN32
#include <io.h>
constexpr int kBinary = O_BINARY;
#else
#include <unistd.h>
constexpr int kBinary = 0;
#endif

// The most one read or write call is asked to move; the platform's count
// type may be narrower than std::size_t.
constexpr std::size_t kMaxCall = std::size_t{1} << 30;

bool OpenInput(const char* path) {
  infile.pos = 0;
  infile.len = 0;
  infile.ended = false;
  infile.fd = open(path, O_RDONLY | kBinary);
  if (infile.fd < 0)
    return false;
  // A directory opens for reading here, but holds no program to read.
  struct stat st;
  if (fstat(infile.fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    CloseInput();
    return false;
  }
  return true;
}

bool SameFile(const char* in, const char* out) {
  // Only a regular file is emptied by opening it for writing; a terminal
  // or a device named twice does no harm.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(in, ec))
    return false;
  return std::filesystem::equivalent(in, out, ec);
}

bool OpenOutput(const char* path) {
  outfile.fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | kBinary, 0666);
  return outfile.fd >= 0;
}

std::size_t ReadInput(char* buf, std::size_t size) {
  for (;;) {
    std::size_t chunk = size < kMaxCall ? size : kMaxCall;
    auto n = read(infile.fd, buf, static_cast<unsigned>(chunk));
    if (n >= 0)
      return static_cast<std::size_t>(n);
    if (errno != EINTR)
      return 0;
  }
}

bool WriteOutput(const char* buf, std::size_t size) {
  for (;;) {
    std::size_t chunk = size < kMaxCall ? size : kMaxCall;
    auto n = write(outfile.fd, buf, static_cast<unsigned>(chunk));
    if (n >= 0 && static_cast<std::size_t>(n) == size)
      return true;  // the usual case: the whole line in one call
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    buf += n;  // cut short: the rest follows
    size -= static_cast<std::size_t>(n);
  }
}

void CloseInput() {
  if (infile.fd >= 0)
    close(infile.fd);
  infile.fd = -1;
}

bool CloseOutput() {
  if (outfile.fd < 0)
    return true;
  int r = close(outfile.fd);
  outfile.fd = -1;
  return r == 0;
}

void SetBinaryConsole() {
#ifdef _WIN32
  _setmode(_fileno(stdout), O_BINARY);
#endif
}
