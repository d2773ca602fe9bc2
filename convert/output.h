// The pieces of the output file.
//
// Every line but the trailer's last ends in carriage return and line feed,
// and every completed line is handed to the operating system at once, in
// one write. Once a write has failed, nothing more is written.
#ifndef VELDOR_CONVERT_OUTPUT_H_
#define VELDOR_CONVERT_OUTPUT_H_

#include <string_view>
#include <vector>

// What the writing of one output keeps: the line being put together, which
// grows to the longest line written, and whether a write has failed.
struct Output {
  std::vector<char> line;
  bool failed = false;
};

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
