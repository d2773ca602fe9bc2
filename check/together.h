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

// Takes out of each program's findings the jumps that another program's
// segment resolves (its main function or a label), and adds a
// segment-clash at each definition of a segment name that another
// program stores too, naming the first other file and line. A main
// function's segment is defined at line 1, column 1 of its file.
void CheckTogether(std::vector<ProgramInFile>* programs);

#endif  // VELDOR_CHECK_TOGETHER_H_
