// The new content through a file of its own in the same directory:
// mkstemp, the old permission bits, the bytes, fsync, rename.
#include "format/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes all of `text` to `fd`. False on a failed write.
bool WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool ReplaceContent(const std::string& named, const std::string& text) {
  // A symbolic link stays one: the file it leads to is replaced.
  char* real = realpath(named.c_str(), nullptr);
  if (real == nullptr)
    return false;
  const std::string path = real;
  std::free(real);
  struct stat old;
  if (stat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode))
    return false;
  std::string::size_type slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string name = dir + "." + base + ".format-XXXXXX";
  std::vector<char> temp(name.begin(), name.end());
  temp.push_back('\0');
  int fd = mkstemp(temp.data());
  if (fd < 0)
    return false;
  bool ok = fchmod(fd, old.st_mode & 07777) == 0 && WriteAll(fd, text) &&
            fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok && rename(temp.data(), path.c_str()) == 0)
    return true;
  unlink(temp.data());
  return false;
}
