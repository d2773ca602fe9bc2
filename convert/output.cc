// The pieces of the output file, written a line at a time.
#include "convert/output.h"

#include <cstring>

#include "file/file.h"

namespace {

// Notes a line of `size` bytes as coming from `origins->next`, or from
// the reader's token.
void NoteLine(LineOrigins* origins, std::size_t size) {
  LineOrigin line = origins->next;
  if (line.kind == LineKind::kToken) {
    line.from = line.name = origins->reader->start().offset;
    line.to = origins->reader->end_offset();
  }
  line.size = size;
  origins->lines.push_back(line);
}

// Hands `bytes` to the operating system in one call, unless a write has
// failed already; or notes the line where origins are kept.
void Send(Output* out, std::string_view bytes) {
  if (out->origins != nullptr) {
    NoteLine(out->origins, bytes.size());
    return;
  }
  if (!out->failed && !WriteOutput(bytes.data(), bytes.size()))
    out->failed = true;
}

// Where origins are kept: the lines written next come from no source
// and belong to the segment `segment` (-1 for none).
void StartSegment(Output* out, std::int64_t segment) {
  if (out->origins != nullptr) {
    out->origins->next = LineOrigin();
    out->origins->next.segment = segment;
  }
}

// Where origins are kept: the lines written next belong to the segment
// after the one under way, and keep their source.
void NextSegment(Output* out) {
  if (out->origins != nullptr)
    ++out->origins->next.segment;
}

// Makes the line hold at least `size` bytes. The old line goes before a
// longer one is taken, so that memory holds one line at a time.
char* LineOf(std::vector<char>& line, std::size_t size) {
  if (line.size() < size) {
    line.clear();
    line.shrink_to_fit();
    line.resize(size);
  }
  return line.data();
}

// Sends the pieces as one line, ended with CR LF. Put together in place,
// so that a long name is held once in the line and nowhere else.
void SendLine(Output* out, std::string_view first, std::string_view second,
              std::string_view third = {}) {
  std::size_t size = first.size() + second.size() + third.size() + 2;
  char* at = LineOf(out->line, size);
  for (std::string_view piece : {first, second, third}) {
    if (!piece.empty())
      std::memcpy(at, piece.data(), piece.size());
    at += piece.size();
  }
  at[0] = '\r';
  at[1] = '\n';
  Send(out, {out->line.data(), size});
}

// Sends `only` as one line, ended with CR LF: the line of most tokens,
// kept apart from the pieces above because it is a tenth cheaper.
void SendLine(Output* out, std::string_view only) {
  std::size_t size = only.size() + 2;
  char* at = LineOf(out->line, size);
  std::memcpy(at, only.data(), only.size());
  at[only.size()] = '\r';
  at[only.size() + 1] = '\n';
  Send(out, {out->line.data(), size});
}

}  // namespace

void WriteHeader(Output* out) {
  StartSegment(out, -1);
  SendLine(out, "\\<<");
  StartSegment(out, 0);
  NoteSource(out, LineKind::kToken);
}

void WriteTokenLine(Output* out, std::string_view token) {
  SendLine(out, token);
}

void WriteJumpLine(Output* out, std::string_view label) {
  SendLine(out, "#6FD1h SYSEVAL ", label);
  NoteSource(out, LineKind::kToken);
}

void WriteSegmentBreak(Output* out, std::string_view label,
                       std::string_view segment_name) {
  SendLine(out, label);
  SendLine(out, "\\>>");
  SendLine(out, "'", segment_name, "' STO");
  NextSegment(out);
  SendLine(out, "\\<<");
  NoteSource(out, LineKind::kToken);
}

void WriteTrailer(Output* out, std::string_view segment_name) {
  // The store of the last segment is part of it; the closing line, of
  // none.
  if (out->origins != nullptr)
    StartSegment(out, out->origins->next.segment);
  SendLine(out, "'", segment_name, "'");
  SendLine(out, " STO ");
  StartSegment(out, -1);
  Send(out, "\\>>");  // the last line, with no line end
}
