// Programs checked as they will live together: on the calculator every
// segment is a variable of one directory, so that a jump in one program
// reaches a segment another stores, and two programs that store one name
// replace each other's segment.
#ifndef VELDOR_CHECK_TOGETHER_H_
#define VELDOR_CHECK_TOGETHER_H_

#include <string>
#include <vector>

#include "language/program.h"

// One program among several: its file as given, its main function name,
// and its model, read with its labels kept.
struct ProgramInFile {
  std::string file;
  std::string main_name;
  Program program;
};

// Judges each program's findings among the others as SegmentsTogether
// does: the jumps another program's segment resolves taken out, a
// segment-clash at each definition of a name another program stores.
void CheckTogether(std::vector<ProgramInFile>* programs);

#endif  // VELDOR_CHECK_TOGETHER_H_
