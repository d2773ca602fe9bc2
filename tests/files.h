// Whole files as bytes, for the tests and the fuzz target.
#ifndef VELDOR_TESTS_FILES_H_
#define VELDOR_TESTS_FILES_H_

#include <string>

// A file's whole contents; empty if it cannot be read.
std::string ReadFile(const std::string& path);

// Creates or empties `path` and writes `bytes` to it.
void WriteFile(const std::string& path, const std::string& bytes);

// Whether anything, a dangling link included, stands at `path`.
bool Exists(const std::string& path);

#endif  // VELDOR_TESTS_FILES_H_
