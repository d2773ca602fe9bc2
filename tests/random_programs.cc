// Random programs, a piece at a time from a list that leans on what the
// formatter and the converter tell apart.
#include "tests/random_programs.h"

#include <cstddef>

std::string RandomProgram(std::mt19937* rng, int pieces) {
  static const char* const kTokens[] = {
      "\\<<", "\\>>", "\\<<x", "\\>>y", "{", "}", "IF", "IFERR", "THEN",
      "ELSE", "END", "CASE", "DO", "UNTIL", "WHILE", "REPEAT", "FOR", "i",
      "START", "NEXT", "STEP", "end", "GLABEL", "GOTOGL", "glabelA",
      "A", "B", "LOOP", "1", "-2.5", "'N'", "STO", "+", "\"a b\"",
      "\"line\n  two\"", "\"cr\r\nlf\"", "\"open", "\"\"x", "@ note",
      "@ note @ inside @", "\xa0", "\xc2\xa0", "\xe9t\xe9", "\xff\x80",
      "\xef\xbb\xbf", "a\rb", "\\<<\r", "x\"y z\"w",
  };
  static const char* const kSpaces[] = {
      " ", " ", " ", "  ", "\t", "\n", "\n", "\r\n", "\n\n\n", " \n  ",
      "\r\n\r\n\r\n", " \r ", "\r", "\v", "\f", "\n\t\t", "   \r\n  ",
  };
  const std::size_t tokens = sizeof kTokens / sizeof kTokens[0];
  const std::size_t spaces = sizeof kSpaces / sizeof kSpaces[0];
  std::string program;
  if ((*rng)() % 4 == 0)
    program += kSpaces[(*rng)() % spaces];
  for (int i = 0; i < pieces; ++i) {
    program += kTokens[(*rng)() % tokens];
    program += kSpaces[(*rng)() % spaces];
  }
  switch ((*rng)() % 6) {
    case 0:
      program += "\x1a";
      break;
    case 1:
      program += "  \x1a  \\<< after\n";
      break;
    case 2:
      program.pop_back();  // no line end at the end, or a lone one
      break;
    default:
      break;
  }
  return program;
}
