// What the checker finds: a kind of mistake, where it stands and what it
// means on the calculator.
#ifndef VELDOR_CHECK_FINDING_H_
#define VELDOR_CHECK_FINDING_H_

#include <string>
#include <vector>

#include "input/token_reader.h"

struct Finding {
  Position at;       // the first byte of the token concerned
  const char* kind;  // "undefined-label", ...
  std::string text;  // what happens on the calculator and what to do
};

// The findings of one check, in the order they were made.
using Findings = std::vector<Finding>;

// `name` as a report shows it: every byte outside 20-7E hex as \xHH.
std::string Shown(const std::string& name);

// "error" for a premature end, after which VELDOR fails with status 4;
// "warning" for every other finding, whose program converts.
const char* Severity(const Finding& finding);

// The report: one line per finding, sorted by position (findings at one
// position in the order they were made), each in GCC's form
//   FILE:LINE:COLUMN: SEVERITY: TEXT [KIND]
// so that editors jump to it. Sorts `findings` in place, so that they are
// held once.
std::string Report(const std::string& file, Findings* findings);

#endif  // VELDOR_CHECK_FINDING_H_
