// Random programs for the tests that hold a tool to an invariant over
// any input: nesting opened and closed in any order, labels and jumps,
// strings over several lines, comments, and every kind of whitespace and
// line end, carriage returns and Ctrl-Z, bytes 0x80-0xFF and no-break
// spaces.
#ifndef VELDOR_TESTS_RANDOM_PROGRAMS_H_
#define VELDOR_TESTS_RANDOM_PROGRAMS_H_

#include <random>
#include <string>

// A program of about `pieces` tokens and separators, drawn from `rng`.
std::string RandomProgram(std::mt19937* rng, int pieces);

#endif  // VELDOR_TESTS_RANDOM_PROGRAMS_H_
