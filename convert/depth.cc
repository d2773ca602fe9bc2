// The nesting count. It only ever warns: the output is the same whatever
// the count, and the run goes on. `depth` is 64 bits wide, so no input can
// make it wrap.
#include "convert/depth.h"

#include <iostream>

#include "VELDOR.h"
#include "convert/keyword.h"

void CountDelimiter() {
  if (MatchKeyword(temp, "\\<<", 3))
    ++depth;
  else if (MatchKeyword(temp, "\\>>", 3))
    --depth;
}

void WarnIfNotTopLevel() {
  if (depth != 1)
    std::cout << "Warning!  Label definiton \"" << std::string_view(temp)
              << "\" not in top level!" << std::flush;
}
