// The process-wide state of a run.
//
// The converter works on five items that live for the whole process: the
// input and output files, the current token, the name of the segment
// being written and the nesting count. The token reader gives `token`;
// the conversion pass reads it and keeps `segment_name` and `depth`.
#ifndef VELDOR_RUN_STATE_H_
#define VELDOR_RUN_STATE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The longest token held, label names included: 16 MiB, far more than a
// calculator holds. A longer one ends the run, so that no input (an
// endless /dev/zero among them) makes memory grow without bound.
constexpr std::size_t kMaxToken = std::size_t{16} << 20;

// The input file: a descriptor, -1 when closed.
struct InputFile {
  int fd = -1;
};

// The output file: a descriptor, -1 when closed. `inherited` when it is
// the standard output the process was started with; `failed` once a write
// to it has failed, after which nothing more is written.
struct OutputFile {
  int fd = -1;
  bool inherited = false;
  bool failed = false;
};

extern InputFile input;
extern OutputFile output;
// The current token, valid until the next ReadToken: a view of the
// reader's own bytes.
extern std::string_view token;
extern std::string segment_name;  // the name the segment being written is stored under
extern std::int64_t depth;        // opening minus closing delimiters so far

#endif  // VELDOR_RUN_STATE_H_
