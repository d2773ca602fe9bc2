// The two files and the console over POSIX calls.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file/file.h"
#include "file/file_platform.h"

namespace {

// The most one read or write call is asked to move.
constexpr std::size_t kMaxCall = std::size_t{1} << 30;

// Whether the open input is a descriptor the process was started with,
// rather than one it opened itself.
bool input_inherited = false;

// `digits` as a descriptor number written the way the system writes it
// in /dev/fd: decimal, with no sign and no leading zero; -1 otherwise.
int DescriptorNumber(const char* digits) {
  std::size_t n = std::strlen(digits);
  if (n == 0 || n > 9 || (digits[0] == '0' && n > 1))
    return -1;
  int fd = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (digits[i] < '0' || digits[i] > '9')
      return -1;
    fd = fd * 10 + (digits[i] - '0');
  }
  return fd;
}

// `path` as the system reads it, with its repeated slashes and its `.`
// components taken out: //dev/./stdout is /dev/stdout. A path that ends
// in a slash or in `.` keeps a slash at its end, since there the system
// asks for a directory, which no standard stream is.
std::string Plain(const std::string& path) {
  std::string plain = path.compare(0, 1, "/") == 0 ? "/" : "";
  std::string last;
  for (std::size_t at = 0; at <= path.size();) {
    std::size_t end = std::min(path.find('/', at), path.size());
    last = path.substr(at, end - at);
    if (!last.empty() && last != ".") {
      if (!plain.empty() && plain.back() != '/')
        plain += '/';
      plain += last;
    }
    at = end + 1;
  }
  if ((last.empty() || last == ".") && !plain.empty() && plain.back() != '/')
    plain += '/';
  return plain;
}

// The number by which /proc knows this process: what /proc/self stands
// for, or the process id where /proc cannot say.
std::string OwnProcessNumber() {
  char link[32];
  ssize_t n = readlink("/proc/self", link, sizeof link);
  if (n > 0 && static_cast<std::size_t>(n) < sizeof link)
    return std::string(link, static_cast<std::size_t>(n));
  return std::to_string(getpid());
}

// The descriptor that the plain path `plain` (Plain) spells with one of
// the names of an inherited descriptor (/dev/stdin, /dev/stdout,
// /dev/stderr, /dev/fd/N, /proc/self/fd/N, /proc/thread-self/fd/N, and
// /proc/P/fd/N and /proc/P/task/P/fd/N, where /proc/self and
// /proc/thread-self lead for this process, P); -1 for any other.
int DescriptorSpelled(const std::string& plain) {
  if (plain == "/dev/stdin")
    return 0;
  if (plain == "/dev/stdout")
    return 1;
  if (plain == "/dev/stderr")
    return 2;
  if (plain.compare(0, 6, "/proc/") != 0 &&
      plain.compare(0, 8, "/dev/fd/") != 0)
    return -1;
  const std::string number = OwnProcessNumber();
  const std::string own = "/proc/" + number;
  for (const std::string& dir :
       {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
        std::string("/proc/thread-self/fd/"), own + "/fd/",
        own + "/task/" + number + "/fd/"}) {
    if (plain.compare(0, dir.size(), dir) == 0)
      return DescriptorNumber(plain.c_str() + dir.size());
  }
  return -1;
}

// The parts of `path` between its slashes, the last first, so that the
// next to walk is at the back; an empty part where slashes repeat or the
// path ends in one.
void PushParts(const std::string& path, std::vector<std::string>* parts) {
  std::vector<std::string> in_order;
  for (std::size_t at = 0; at <= path.size();) {
    std::size_t end = std::min(path.find('/', at), path.size());
    in_order.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  parts->insert(parts->end(), in_order.rbegin(), in_order.rend());
}

// The descriptor that `path` reaches through the file system as the
// system walks it: each part in turn, symbolic links followed (a bounded
// number of them, as the system does) and `..` taken from what the links
// led to, until what has been walked spells the name of an inherited
// descriptor (DescriptorSpelled). That name must be the whole path:
// anything behind it (a slash, `.`) asks for a directory, which no
// descriptor is. So /dev/../dev/stdout, a link to /dev/stdout, and
// /proc/self/../self/fd/1 are 1; -1 for a path that reaches none.
int DescriptorReached(const std::string& path) {
  constexpr int kMaxLinks = 40;
  std::string walked;  // the absolute path walked so far, "" for the root
  if (path.compare(0, 1, "/") != 0) {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr)
      return -1;
    walked = cwd;
    if (walked == "/")
      walked.clear();
  }
  std::vector<std::string> parts;
  PushParts(path, &parts);
  int links = 0;
  while (!parts.empty()) {
    std::string part = parts.back();
    parts.pop_back();
    if (part.empty() || part == ".")
      continue;
    if (part == "..") {
      if (!walked.empty())  // the root's parent is the root
        walked.erase(walked.rfind('/'));
      continue;
    }
    std::string parent = walked;
    walked += "/" + part;
    int fd = DescriptorSpelled(walked);
    if (fd >= 0)
      return parts.empty() ? fd : -1;
    // What does not exist is walked by its spelling, as the names are
    // where /dev or /proc lacks them.
    struct stat st;
    if (lstat(walked.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
      continue;
    if (!S_ISLNK(st.st_mode))
      return -1;  // a file, with more parts behind it or not
    char target[4096];
    ssize_t n = readlink(walked.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target ||
        ++links > kMaxLinks)
      return -1;
    std::string to(target, static_cast<std::size_t>(n));
    walked = to[0] == '/' ? "" : parent;
    PushParts(to, &parts);
  }
  return -1;
}

// The descriptor that `path` names, if it is one of the names of an
// inherited descriptor however many slashes and `.` components spell it,
// or reaches one through the file system (DescriptorReached); -1 for any
// other path, which is opened as a file.
int DescriptorNamed(const std::string& path) {
  int fd = DescriptorSpelled(Plain(path));
  return fd >= 0 ? fd : DescriptorReached(path);
}

// Whether the named descriptor `fd` is one the process was started with.
// The run's own input is not, nor a standard descriptor that was closed
// at the start and stands on the null device: the name of its number
// stands for nothing.
bool Inherited(int fd) {
  return !StartedClosed(fd) && (fd != input.fd || input_inherited);
}

// Whether the inherited descriptor `fd` was opened with `mode`'s access
// (O_RDONLY or O_WRONLY), read-write counting for both.
bool OpenFor(int fd, int mode) {
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0)
    return false;
  int access = flags & O_ACCMODE;
  return access == mode || access == O_RDWR;
}

FileIdentity IdentityOf(const struct stat& st) {
  FileIdentity id;
  id.known = true;
  id.volume = static_cast<std::uint64_t>(st.st_dev);
  id.index = static_cast<std::uint64_t>(st.st_ino);
  if (S_ISCHR(st.st_mode))
    id.kind = FileKind::kDevice;
  else if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))
    id.kind = FileKind::kPipe;
  else
    id.kind = FileKind::kDisk;
  id.named_pipe = S_ISFIFO(st.st_mode);
  return id;
}

}  // namespace

FileIdentity IdentityOfDescriptor(int fd) {
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0)
    return FileIdentity();
  return IdentityOf(st);
}

namespace {

// The standard descriptors PrepareProcess found closed.
bool started_closed[3] = {false, false, false};

}  // namespace

void PrepareProcess() {
  // open() takes the lowest free number, which is `fd` itself.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      started_closed[fd] = true;
      open("/dev/null", O_RDWR);
    }
  }
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

bool OpenInput(const std::string& path) {
  int named = path == kStandardStream ? 0 : DescriptorNamed(path);
  input_inherited = named >= 0;
  if (input_inherited)
    input.fd = Inherited(named) && OpenFor(named, O_RDONLY) ? named : -1;
  else
    input.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (input.fd < 0)
    return false;
  // A directory opens for reading here, but holds no program to read.
  struct stat st;
  if (fstat(input.fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    CloseInput();
    return false;
  }
  return true;
}

bool OpenOutput(const std::string& path) {
  int named = path == kStandardStream ? 1 : DescriptorNamed(path);
  output.inherited = named >= 0;
  if (output.inherited)
    output.fd = Inherited(named) && OpenFor(named, O_WRONLY) ? named : -1;
  else
    output.fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  return output.fd >= 0;
}

bool EmptyOutput() {
  struct stat st;
  if (output.inherited)
    return true;
  if (fstat(output.fd, &st) != 0)
    return false;
  return !S_ISREG(st.st_mode) || ftruncate(output.fd, 0) == 0;
}

FileIdentity IdentityOfPath(const std::string& path) {
  int named = DescriptorNamed(path);
  if (named >= 0)
    return Inherited(named) ? IdentityOfDescriptor(named) : FileIdentity();
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return FileIdentity();
  return IdentityOf(st);
}

FileIdentity IdentityOfStandardStream(int fd) {
  return Inherited(fd) ? IdentityOfDescriptor(fd) : FileIdentity();
}

long long StandardOutputEnd() {
  struct stat st;
  if (fstat(1, &st) != 0 || !S_ISREG(st.st_mode))
    return -1;
  return std::max<long long>(st.st_size, lseek(1, 0, SEEK_CUR));
}

bool CutStandardOutput(long long length) {
  return ftruncate(1, static_cast<off_t>(length)) == 0;
}

long ReadOnce(int fd, char* buf, std::size_t size) {
  return static_cast<long>(read(fd, buf, size < kMaxCall ? size : kMaxCall));
}

long WriteOnce(int fd, const char* buf, std::size_t size) {
  return static_cast<long>(write(fd, buf, size < kMaxCall ? size : kMaxCall));
}

bool WaitUntilReady(int fd, bool writing) {
  struct pollfd p = {fd, static_cast<short>(writing ? POLLOUT : POLLIN), 0};
  while (poll(&p, 1, -1) < 0) {
    if (errno != EINTR)
      return false;
  }
  return true;
}

bool ReadableWithin(int fd, int milliseconds) {
  struct pollfd p = {fd, POLLIN, 0};
  int n;
  while ((n = poll(&p, 1, milliseconds)) < 0) {
    if (errno != EINTR)
      return true;  // the read reports what is wrong
  }
  return n > 0;
}

bool CloseDescriptor(int fd) {
  return close(fd) == 0;
}

bool StartedClosed(int fd) {
  return fd >= 0 && fd <= 2 && started_closed[fd];
}

long long MoveInputOffset(long long offset, int whence) {
  return lseek(input.fd, static_cast<off_t>(offset), whence);
}
