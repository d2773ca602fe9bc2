// The nesting count of program delimiters and the top-level warning.
#ifndef VELDOR_CONVERT_DEPTH_H_
#define VELDOR_CONVERT_DEPTH_H_

// Counts the ordinary token in `temp` into `depth`: up by one when it
// begins with "\<<", down by one when it begins with "\>>".
void CountDelimiter();

// Warns on the console when the label in `temp` is defined anywhere but
// the program's top level, that is with `depth` not 1.
void WarnIfNotTopLevel();

#endif  // VELDOR_CONVERT_DEPTH_H_
