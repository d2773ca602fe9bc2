// The label conversion pass.
#include "convert/pass.h"

#include "convert/depth.h"
#include "convert/keyword.h"
#include "convert/output.h"
#include "input/token_reader.h"
#include "run_state.h"

namespace {

// The status when the input gives out: `at_end` if it simply ended, else
// what stopped the reader.
Status EndOfInput(Status at_end) {
  Status failure = ReaderFailure();
  return failure != kConverted ? failure : at_end;
}

}  // namespace

Status ConvertLabels() {
  depth = 0;
  while (ReadToken()) {
    // Both keywords begin with a G: most tokens are told apart by their
    // first byte alone, which saves a tenth of the pass's instructions.
    bool may_be_keyword = token[0] == 'G' || token[0] == 'g';
    if (may_be_keyword && MatchKeyword(token, "GLABEL", 6)) {
      if (!ReadToken())
        return EndOfInput(kPrematureEnd);
      WarnIfNotTopLevel();
      WriteSegmentBreak();
      segment_name = token;
    } else if (may_be_keyword && MatchKeyword(token, "GOTOGL", 6)) {
      if (!ReadToken())
        return EndOfInput(kPrematureEnd);
      WriteJumpLine();
    } else {
      CountDelimiter();
      WriteTokenLine();
    }
    if (OutputFailed())
      return kWriteFailed;
  }
  return EndOfInput(kConverted);
}
