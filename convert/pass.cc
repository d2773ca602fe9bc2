// The label conversion pass.
#include "convert/pass.h"

#include "VELDOR.h"
#include "convert/depth.h"
#include "convert/keyword.h"
#include "convert/output.h"
#include "input/token_reader.h"

void WriteAgain() {
  while (ReadToken()) {
    if (MatchKeyword(temp, "GLABEL", 6)) {
      if (!ReadToken())
        Fatal("Premature end of file!", 4);
      WarnIfNotTopLevel();
      WriteSegmentBreak();
      name.assign(temp.data(), temp.size);
    } else if (MatchKeyword(temp, "GOTOGL", 6)) {
      if (!ReadToken())
        Fatal("Premature end of file!", 4);
      WriteJumpLine();
    } else {
      CountDelimiter();
      WriteTokenLine();
    }
  }
}
