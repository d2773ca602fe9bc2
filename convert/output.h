// The pieces of the output file.
//
// Every line but the trailer's last ends in carriage return and line feed,
// and every completed line is handed to the operating system at once, in
// one write. A write that fails ends the run.
#ifndef VELDOR_CONVERT_OUTPUT_H_
#define VELDOR_CONVERT_OUTPUT_H_

// "\<<": the opening of the outer program.
void WriteHeader();

// The ordinary token in `temp`, as it stands.
void WriteTokenLine();

// "#6FD1h SYSEVAL " and the label name in `temp`.
void WriteJumpLine();

// The end of the segment stored under `name`, running into the label in
// `temp`: the label name; "\>>"; "'name' STO"; "\<<".
void WriteSegmentBreak();

// The store of the last segment: "'name'"; " STO "; "\>>" with no line end.
void WriteTrailer();

#endif  // VELDOR_CONVERT_OUTPUT_H_
