// What both fuzz targets need around a run: a finding that stops the
// fuzzer, and a folder of the process's own for the run's files.
#ifndef VELDOR_FUZZ_FUZZ_FILES_H_
#define VELDOR_FUZZ_FUZZ_FILES_H_

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/files.h"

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

// Runs `entry` (a command's main) with `args`, its standard output going
// to the file `path` for the run; gives the status, and in `said` all it
// wrote there.
inline int RunToFile(int (*entry)(int, char**), std::vector<std::string> args,
                     const std::string& path, std::string* said) {
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  int saved = dup(1);
  int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(file, 1);
  close(file);
  int status = entry(static_cast<int>(args.size()), argv.data());
  dup2(saved, 1);
  close(saved);
  *said = ReadFile(path);
  return status;
}

#endif  // VELDOR_FUZZ_FUZZ_FILES_H_
