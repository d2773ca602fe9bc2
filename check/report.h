// The checker's report: its findings as lines that editors jump to.
#ifndef VELDOR_CHECK_REPORT_H_
#define VELDOR_CHECK_REPORT_H_

#include <string>

#include "language/finding.h"

// The report: one line per finding, sorted by position (findings at one
// position in the order they were made), each in GCC's form
//   FILE:LINE:COLUMN: SEVERITY: TEXT [KIND]
// with SEVERITY "warning" or "error", so that editors jump to it. Sorts
// `findings` in place, so that they are held once.
std::string Report(const std::string& file, Findings* findings);

#endif  // VELDOR_CHECK_REPORT_H_
