// How the command ends a run: a plain process exit.
#include <cstdlib>
#include <iostream>

#include "VELDOR.h"

void EndRun(int status) {
  std::cout.flush();
  std::exit(status);
}
