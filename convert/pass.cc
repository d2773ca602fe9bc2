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
    Keyword keyword = KeywordOf(token);
    if (keyword == Keyword::kLabel) {
      if (!ReadToken())
        return EndOfInput(kPrematureEnd);
      WarnIfNotTopLevel();
      WriteSegmentBreak();
      segment_name = token;
    } else if (keyword == Keyword::kJump) {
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
