// The program model: what a program is to the converter, read once from
// its tokens. Its labels, its jumps, its delimiters, the segments it will
// be cut into and the mistakes in it. The checker is this model and its
// report; the web page and the language server read the same model.
#ifndef VELDOR_LANGUAGE_PROGRAM_H_
#define VELDOR_LANGUAGE_PROGRAM_H_

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "language/byte_source.h"
#include "language/finding.h"
#include "language/switches.h"
#include "language/token_reader.h"

// The bytes of one token in the source: the position of its first byte
// and the offset right behind its last (carriage returns within it
// included).
struct Span {
  Position start;
  std::uint64_t end = 0;
};

// A label definition: the GLABEL keyword and the token behind it, which
// names the label whatever it holds, with the nesting count it stands at
// (1 is the program's top level).
struct Label {
  std::string name;
  Span keyword;
  Span name_span;
  std::int64_t depth = 0;
};

// A jump: the GOTOGL keyword and the name behind it.
struct Jump {
  std::string name;
  Span keyword;
  Span name_span;
};

// A token that opens (step +1) or closes (step -1) a program: where it
// starts (the model followed through edits reads again from such a
// token, at its line and column) and its size. Kept in 24 bytes, two
// thirds of a span's: a program may be little else than delimiters, four
// bytes each in the text, and an editor's model is held to a few times
// its text. A text held in memory has fewer than 2^32 lines and columns,
// and a token is at most 16 MiB.
struct Delimiter {
  std::uint64_t offset = 0;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  std::uint32_t size = 0;  // to behind its last byte, CRs within included
  std::int32_t step = 0;

  Delimiter() = default;
  Delimiter(const Span& at, int step)
      : offset(at.start.offset),
        line(static_cast<std::uint32_t>(at.start.line)),
        column(static_cast<std::uint32_t>(at.start.column)),
        size(static_cast<std::uint32_t>(at.end - at.start.offset)),
        step(step) {}
  Position start() const { return {line, column, offset}; }
  Span span() const { return {start(), offset + size}; }
};

// A segment as the calculator will store it: the name it is stored under
// (the main function's for the first, each later one its label's), the
// label that opens it (its index in `labels`, -1 for the first), and the
// source it covers: from the start of the input, or its label's keyword,
// to the next label's keyword, or behind the last token read.
struct Segment {
  std::string name;
  long label = -1;
  Position start;
  std::uint64_t end = 0;
};

// How much of the model is kept. kFindingsOnly keeps what the findings
// need and no more: memory grows with the labels and the findings only,
// however many tokens and jumps the program has (the checker, over a file
// of any size). kWhole keeps every label, jump, delimiter and segment
// (the page and the editors, over the text they hold).
enum class ModelDetail { kFindingsOnly, kWhole };

// The parts that grow with the program are held in deques: they grow a
// block at a time, never copied whole into twice the room as a vector
// grows, so that a model of a million delimiters holds their size alone.
struct Program {
  std::deque<Label> labels;
  std::deque<Jump> jumps;
  std::deque<Delimiter> delimiters;
  std::deque<Segment> segments;
  Findings findings;  // in the order they were made
  // Findings not kept, where ModelOptions::max_findings bounds them.
  std::uint64_t findings_left_out = 0;
  bool premature_end = false;  // a keyword with no name behind it
  // What the comments say to the checker, which ApplySwitches applies to
  // the findings: they are kept here as a reading makes them.
  Switches switches;
};

// What an editor asks of the model beyond what the checker does.
struct ModelOptions {
  // The most findings kept, 0 for all: those first in the order of
  // position (at one position, in the order they were made), then in
  // that order. The others are only counted: a program of a million
  // mistakes holds a thousand of them.
  std::size_t max_findings = 0;
  // Names in the findings' texts as ShownText gives them, valid UTF-8
  // as it stands, rather than as Shown gives them.
  bool utf8_names = false;
  // With kFindingsOnly, keep the labels too (no segments): the checker
  // compares the segments of several programs by them.
  bool keep_labels = false;
};

// Reads the program in `source` to its end, with the converter's own
// rules, into `program`; `main_name` is the name the first segment is
// stored under. Gives kEnded when the program was read to its end or to a
// premature end; else what stopped the reader (a failed read, a token too
// long), and then the model holds what was read before.
//
// With kFindingsOnly, a jump whose label comes later is kept by its name
// alone; where that name is still undefined at the end and the source can
// be read again, it is read a second time for where those jumps stand.
// A source read once keeps such jumps with their positions until their
// label comes. Where the reader stops early, the last segment ends
// behind the last token read.
ReadStatus ReadProgram(ByteSource* source, const std::string& main_name,
                       ModelDetail detail, Program* program,
                       const ModelOptions& options = {});

// Of the labels of `program` named `name` (compared byte for byte), the
// one whose segment the calculator keeps: the later definition, whose
// store comes last. nullptr where no label has the name.
const Label* KeptLabel(const Program& program, const std::string& name);

// Of the segments of `program`, in order, whether each is the one the
// calculator keeps under its name: the later definition, as KeptLabel
// says; the main function's, stored first, where no label has its name.
std::vector<bool> KeptSegments(const Program& program);

#endif  // VELDOR_LANGUAGE_PROGRAM_H_
