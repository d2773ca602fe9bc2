// The nesting count. It only ever warns: the output is the same whatever
// the count, and the run goes on. `depth` is 64 bits wide, so no input can
// make it wrap.
#include "convert/depth.h"

#include <string>

#include "VELDOR.h"
#include "convert/keyword.h"
#include "file.h"

void CountDelimiter() {
  if (MatchKeyword(temp, "\\<<", 3))
    ++depth;
  else if (MatchKeyword(temp, "\\>>", 3))
    --depth;
}

void WarnIfNotTopLevel() {
  if (depth != 1)
    Say("Warning!  Label definiton \"" + std::string(temp) +
        "\" not in top level!");
}
