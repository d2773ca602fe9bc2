// What the command says on the console, spelt out here on their own, apart
// from the code that prints them, so that a test catches a changed text.
#ifndef VELDOR_TESTS_MESSAGES_H_
#define VELDOR_TESTS_MESSAGES_H_

#include <string>

inline const char kSyntax[] =
    "Syntax: VELDOR infile outfile main_function_name\n";
inline const char kInvalidInput[] = "Invalid input file!\n";
inline const char kOpenFailed[] = "Failed to open output file!\n";
inline const char kPremature[] = "Premature end of file!";
inline const char kSameFile[] = "Input and output are the same file!\n";
inline const char kWriteFailed[] = "Failed to write output file!\n";
inline const char kReadFailed[] = "Failed to read input file!\n";
inline const char kTooLong[] = "Token too long!\n";
inline const char kOutOfMemory[] = "Out of memory!\n";

// The warning for a label defined off the program's top level.
inline std::string Warning(const std::string& label) {
  return "Warning!  Label definiton \"" + label + "\" not in top level!";
}

#endif  // VELDOR_TESTS_MESSAGES_H_
