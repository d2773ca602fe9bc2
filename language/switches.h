// What a program says to the checker in its comments, and what the
// checker is told on its command line: names stored by other programs,
// and kinds of findings switched off.
//
//   @ VELDOR-check: extern=NAME,NAME
//   @ VELDOR-check: disable=KIND,KIND       (the next line only)
//   @ VELDOR-check: disable-file=KIND,KIND  (the whole file)
//
// Several may stand in one comment, separated by whitespace; `--` ends
// them, and what follows it is the writer's reason. A comment is no
// token, so that the converter drops it as any other.
#ifndef VELDOR_LANGUAGE_SWITCHES_H_
#define VELDOR_LANGUAGE_SWITCHES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "language/finding.h"

// One kind switched off by a comment: the comment's place, the kind as
// written there, and whether it holds for the whole file or for the line
// after the comment's. Also a word of the comment that is no switch the
// checker knows, which switches nothing off.
struct Switch {
  Position at;            // the comment's `@`
  std::uint64_t end = 0;  // behind the comment's last byte
  std::string kind;
  bool whole_file = false;
  bool known = true;  // false: a word that is no switch at all
};

// A name a comment declares stored by another program, and where the
// comment stands.
struct Declared {
  std::string name;
  Position at;            // the comment's `@`
  std::uint64_t end = 0;  // behind the comment's last byte
};

// What a program's comments say to the checker.
struct Switches {
  std::vector<Declared> externs;
  std::vector<Switch> disables;
};

// What the command line says: names stored elsewhere, and kinds switched
// off everywhere.
struct CheckSettings {
  std::vector<std::string> externs;
  std::vector<FindingKind> disabled;
};

// Reads the comment `text` (from its `@`), which stands from `at` to
// `end`, into `switches`, where it is a comment to the checker.
void ReadSwitches(std::string_view text, Position at, std::uint64_t end,
                  Switches* switches);

// What the comments of the program in `text` say to the checker, read
// as the converter reads them (a switch inside a string is text).
Switches SwitchesOfText(std::string_view text);

// The first declaration of `name` in `switches`, or null.
const Declared* DeclarationOf(const Switches& switches,
                              const std::string& name);

// The kind named `name`, where there is one: false otherwise.
bool KindNamed(std::string_view name, FindingKind* kind);

// Takes out of `findings` the jumps to names declared stored elsewhere
// (by `settings` or the comments) and the findings of kinds switched off
// where they stand; an error is never switched off. Each comment's switch
// that switched nothing off becomes an unused-switch finding, unless that
// kind is itself switched off there.
void ApplySwitches(const Switches& switches, const CheckSettings& settings,
                   Findings* findings);

#endif  // VELDOR_LANGUAGE_SWITCHES_H_
