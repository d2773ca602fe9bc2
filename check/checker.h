// The checks: the mistakes in a program that the calculator would hide.
#ifndef VELDOR_CHECK_CHECKER_H_
#define VELDOR_CHECK_CHECKER_H_

#include <string>

#include "check/finding.h"
#include "failures.h"

// Reads the open input to its end with the converter's own rules (the
// same tokens, keywords, delimiters and nesting count) and adds to
// `findings` every mistake found, `main_name` being the name the first
// segment is stored under. Gives kConverted when the input was read to
// its end or to a premature end; else what stopped the reader (a failed
// read, a token too long), and then the findings are not whole.
Status CheckLabels(const std::string& main_name, Findings* findings);

#endif  // VELDOR_CHECK_CHECKER_H_
