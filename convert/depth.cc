// The nesting count. It only ever warns: the output is the same whatever
// the count, and the run goes on. `depth` is 64 bits wide, so no input can
// make it wrap.
#include "convert/depth.h"

#include <string>

#include "convert/keyword.h"
#include "file.h"
#include "run_state.h"

void CountDelimiter() {
  if (token.empty() || token[0] != '\\')  // most tokens: one test
    return;
  if (MatchKeyword(token, "\\<<", 3))
    ++depth;
  else if (MatchKeyword(token, "\\>>", 3))
    --depth;
}

void WarnIfNotTopLevel() {
  if (depth != 1)
    Say(kWarningBeforeName + std::string(token) + kWarningAfterName);
}
