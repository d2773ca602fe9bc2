// How the command ends a run: a plain process exit.
#include <cstdlib>

#include "VELDOR.h"

void EndRun(int status) {
  std::exit(status);
}
