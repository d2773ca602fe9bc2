// The pieces of the output file.
//
// Every line but the trailer's last ends in carriage return and line feed,
// and every completed line is handed to the operating system at once, in
// one write. Once a write has failed, nothing more is written.
#ifndef VELDOR_CONVERT_OUTPUT_H_
#define VELDOR_CONVERT_OUTPUT_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "language/token_reader.h"

// What an output line was written for: the header or the trailer, which
// come from no source; a token as it stands; a jump; or a segment break,
// whose four lines come from its label.
enum class LineKind : std::uint8_t { kFrame, kToken, kJump, kBreak };

// Where one output line came from: its kind, the source bytes it was
// written for (from the keyword's first byte to behind the name, for a
// jump or a label, `name` where the name starts; nothing for the header
// and the trailer), its size with its line end, and the segment whose
// store it is part of (-1 for the header and the closing line, which
// belong to none).
struct LineOrigin {
  LineKind kind = LineKind::kFrame;
  std::uint64_t from = 0;
  std::uint64_t name = 0;
  std::uint64_t to = 0;
  std::uint64_t size = 0;
  std::int64_t segment = -1;
};

// The origins of the lines of one output, for a caller that asks (the
// web page, which ties each output line to its source): `next` is what
// the lines written next come from, set by the pass before a jump or a
// label and by the pieces; a token line comes from the token `reader`
// holds as it is written, so that the pass pays nothing a token for it.
struct LineOrigins {
  const TokenReader* reader = nullptr;
  LineOrigin next;
  std::vector<LineOrigin> lines;
};

// What the writing of one output keeps: the line being put together, which
// grows to the longest line written, and whether a write has failed. With
// `origins`, each line is noted there in place of being written; the
// command leaves it null and pays one test a line for it.
struct Output {
  std::vector<char> line;
  bool failed = false;
  LineOrigins* origins = nullptr;
};

// Notes, where origins are kept, that the lines written next are of
// `kind` and come from the source bytes from `from` to `to`, a name
// standing from `name`; kToken, that they come from the reader's tokens.
inline void NoteSource(Output* out, LineKind kind, std::uint64_t from = 0,
                       std::uint64_t name = 0, std::uint64_t to = 0) {
  if (out->origins != nullptr) {
    out->origins->next.kind = kind;
    out->origins->next.from = from;
    out->origins->next.name = name;
    out->origins->next.to = to;
  }
}

// "\<<": the opening of the outer program.
void WriteHeader(Output* out);

// An ordinary token, as it stands.
void WriteTokenLine(Output* out, std::string_view token);

// "#6FD1h SYSEVAL " and the label name.
void WriteJumpLine(Output* out, std::string_view label);

// The end of the segment stored under `segment_name`, running into
// `label`: the label name; "\>>"; "'name' STO"; "\<<".
void WriteSegmentBreak(Output* out, std::string_view label,
                       std::string_view segment_name);

// The store of the last segment: "'name'"; " STO "; "\>>" with no line end.
void WriteTrailer(Output* out, std::string_view segment_name);

#endif  // VELDOR_CONVERT_OUTPUT_H_
