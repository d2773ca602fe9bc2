// Operating-system faults for the end-to-end tests, preloaded into the
// real command. VELDOR_FAULTS holds a comma-separated list of:
//
//   read-error-at=N  reads give N bytes in all, then fail with EIO
//   eintr            every other read and write fails with EINTR first
//   short-writes     a write moves at most 3 bytes
//   close-error      closing a file opened for writing reports EIO
//
// Reads are touched only on the files the command opens by name
// (descriptors above 2), writes on every descriptor but standard error,
// where the sanitizers report.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

struct Faults {
  long read_error_at = -1;
  bool eintr = false;
  bool short_writes = false;
  bool close_error = false;
  long delivered = 0;  // bytes read so far
  int flip = 0;        // for every other call

  Faults() {
    const char* env = std::getenv("VELDOR_FAULTS");
    std::string list = env ? env : "";
    for (std::size_t at = 0; at < list.size();) {
      std::size_t end = list.find(',', at);
      if (end == std::string::npos)
        end = list.size();
      std::string f = list.substr(at, end - at);
      if (f.rfind("read-error-at=", 0) == 0)
        read_error_at = std::atol(f.c_str() + 14);
      eintr |= f == "eintr";
      short_writes |= f == "short-writes";
      close_error |= f == "close-error";
      at = end + 1;
    }
  }

  // Whether this call is the one of each pair that is interrupted.
  bool Interrupt() { return eintr && (flip ^= 1); }
};

Faults& faults() {
  static Faults f;
  return f;
}

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t read(int fd, void* buf, size_t n) {
  static auto real = Real<ssize_t (*)(int, void*, size_t)>("read");
  Faults& f = faults();
  if (fd > 2) {
    if (f.Interrupt()) {
      errno = EINTR;
      return -1;
    }
    if (f.read_error_at >= 0) {
      if (f.delivered >= f.read_error_at) {
        errno = EIO;
        return -1;
      }
      n = std::min<size_t>(n, static_cast<size_t>(f.read_error_at - f.delivered));
    }
  }
  ssize_t r = real(fd, buf, n);
  if (fd > 2 && r > 0)
    f.delivered += r;
  return r;
}

extern "C" ssize_t write(int fd, const void* buf, size_t n) {
  static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
  Faults& f = faults();
  if (fd != 2) {
    if (f.Interrupt()) {
      errno = EINTR;
      return -1;
    }
    if (f.short_writes && n > 3)
      n = 3;
  }
  return real(fd, buf, n);
}

extern "C" int close(int fd) {
  static auto real = Real<int (*)(int)>("close");
  int flags = fcntl(fd, F_GETFL);
  int r = real(fd);
  if (faults().close_error && fd > 2 && flags >= 0 &&
      (flags & O_ACCMODE) != O_RDONLY) {
    errno = EIO;
    return -1;
  }
  return r;
}
