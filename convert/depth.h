// The nesting count of program delimiters and the top-level warning.
#ifndef VELDOR_CONVERT_DEPTH_H_
#define VELDOR_CONVERT_DEPTH_H_

// The warning for a label defined off the top level stands around the
// label's name. "definiton" is spelt so on purpose: it is the text that
// callers of the command match.
inline constexpr char kWarningBeforeName[] = "Warning!  Label definiton \"";
inline constexpr char kWarningAfterName[] = "\" not in top level!";

// Counts the ordinary token in `token` into `depth`: up by one when it
// begins with "\<<", down by one when it begins with "\>>".
void CountDelimiter();

// Warns on the console when the label in `token` is defined anywhere but
// the program's top level, that is with `depth` not 1.
void WarnIfNotTopLevel();

#endif  // VELDOR_CONVERT_DEPTH_H_
