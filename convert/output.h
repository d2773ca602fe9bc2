// The pieces of the output file.
//
// Every line but the trailer's last ends in carriage return and line feed,
// and every completed line is handed to the operating system at once, in
// one write. Once a write has failed, nothing more is written.
#ifndef VELDOR_CONVERT_OUTPUT_H_
#define VELDOR_CONVERT_OUTPUT_H_

// "\<<": the opening of the outer program.
void WriteHeader();

// The ordinary token in `token`, as it stands.
void WriteTokenLine();

// "#6FD1h SYSEVAL " and the label name in `token`.
void WriteJumpLine();

// The end of the segment stored under `segment_name`, running into the
// label in `token`: the label name; "\>>"; "'name' STO"; "\<<".
void WriteSegmentBreak();

// The store of the last segment: "'name'"; " STO "; "\>>" with no line end.
void WriteTrailer();

// Whether a write to the output has failed.
bool OutputFailed();

#endif  // VELDOR_CONVERT_OUTPUT_H_
