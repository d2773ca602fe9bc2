// What both fuzz targets need around a run: a finding that stops the
// fuzzer, and a folder of the process's own for the run's files.
#ifndef VELDOR_FUZZ_FUZZ_FILES_H_
#define VELDOR_FUZZ_FUZZ_FILES_H_

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <unistd.h>

// Stops the fuzzer with a finding.
inline void Check(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
  }
}

// The directory of this process's own files, under TMPDIR (or /tmp),
// made on the first call. Never destroyed, so that it is still there
// when RemoveFuzzDir runs at exit.
inline const std::string& FuzzDir() {
  static const std::string* dir = [] {
    const char* base = std::getenv("TMPDIR");
    auto* tmpl = new std::string(std::string(base && *base ? base : "/tmp") +
                                 "/veldor-fuzz-XXXXXX");
    if (!mkdtemp(tmpl->data()))
      std::abort();
    return tmpl;
  }();
  return *dir;
}

// Removes `files` (names beginning with '/') from the directory, then the
// directory itself.
inline void RemoveFuzzDir(std::initializer_list<const char*> files) {
  for (const char* file : files)
    unlink((FuzzDir() + file).c_str());
  rmdir(FuzzDir().c_str());
}

#endif  // VELDOR_FUZZ_FUZZ_FILES_H_
