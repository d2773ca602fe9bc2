// The label conversion pass, with the nesting count of program delimiters
// and its warning. The count only ever warns: the output is the same
// whatever it is, and the run goes on. It is 64 bits wide, so no input can
// make it wrap.
#include "convert/pass.h"

#include <cstdint>
#include <string_view>

#include "file/file.h"
#include "language/keyword.h"

namespace {

// The status when the input gives out: `at_end` if it simply ended, else
// what stopped the reader.
Status EndOfInput(const TokenReader& reader, Status at_end) {
  switch (reader.status()) {
    case ReadStatus::kReadFailed:
      return kReadFailed;
    case ReadStatus::kTokenTooLong:
      return kTokenTooLong;
    default:
      return at_end;
  }
}

// Warns on the console when `label` is defined anywhere but the program's
// top level, that is with the nesting count `depth` not 1.
void WarnIfNotTopLevel(std::string_view label, std::int64_t depth) {
  if (!IsTopLevel(depth))
    Say(kWarningBeforeName + std::string(label) + kWarningAfterName);
}

}  // namespace

Status ConvertLabels(TokenReader* reader, Output* out,
                     std::string* segment_name) {
  std::int64_t depth = 0;
  while (reader->Next()) {
    std::string_view token = reader->token();
    Keyword keyword = KeywordOf(token);
    if (keyword == Keyword::kLabel) {
      std::uint64_t from = reader->start().offset;
      if (!reader->Next())
        return EndOfInput(*reader, kPrematureEnd);
      NoteSource(out, LineKind::kBreak, from, reader->start().offset,
                 reader->end_offset());
      std::string_view label = reader->token();
      WarnIfNotTopLevel(label, depth);
      WriteSegmentBreak(out, label, *segment_name);
      *segment_name = label;
    } else if (keyword == Keyword::kJump) {
      std::uint64_t from = reader->start().offset;
      if (!reader->Next())
        return EndOfInput(*reader, kPrematureEnd);
      NoteSource(out, LineKind::kJump, from, reader->start().offset,
                 reader->end_offset());
      WriteJumpLine(out, reader->token());
    } else {
      depth += DelimiterStep(token);
      WriteTokenLine(out, token);
    }
    if (out->failed)
      return kWriteFailed;
  }
  return EndOfInput(*reader, kConverted);
}

Status NoteLineOrigins(ByteSource* source, const std::string& main_name,
                       LineOrigins* origins) {
  ReaderOptions options;
  options.keep_positions = true;
  TokenReader reader(source, options);
  origins->reader = &reader;
  Output out;
  out.origins = origins;
  WriteHeader(&out);
  std::string segment_name = main_name;
  Status status = ConvertLabels(&reader, &out, &segment_name);
  if (status == kConverted)
    WriteTrailer(&out, segment_name);
  origins->reader = nullptr;
  return status;
}
