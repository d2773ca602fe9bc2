// Whole files as bytes.
#include "tests/files.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

// Both streams are binary, so CR LF pairs pass through unchanged, and neither reports a failure;
// the existence test uses lstat, which does not follow links.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}
