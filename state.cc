// The process-wide state and the fatal path.
#include <iostream>

#include "VELDOR.h"
#include "file.h"

InFile infile;
OutFile outfile;
Token temp;
std::string name;
std::int64_t depth = 0;

// A fatal condition: say why, keep what the output already holds, stop.
void Fatal(const std::string& message, int status) {
  std::cout << message << std::flush;
  CloseInput();
  CloseOutput();
  EndRun(status);
}
