// The formatter: one layout for every program, made over the token
// reader's tokens and comments, so that what the calculator reads never
// changes.
//
// Line breaks stay where they stand: only the whitespace at the start of
// a line, between the tokens of a line and at its end changes. Each line
// is indented by its nesting at its first token (programs, lists and the
// structures of the language); a line that begins with a word that closes
// or continues a structure stands at its opener's level; a label stands
// one level out. Tokens of a line are one space apart, trailing
// whitespace goes, a run of empty lines becomes one, leading and trailing
// empty lines go, and the file ends with one line end. Tokens, strings,
// comments, each line's own line end, whitespace that holds a lone
// carriage return, and a Ctrl-Z with every byte behind it are kept byte
// for byte.
//
// The input is read once, a block at a time: memory holds a block, the
// longest token and the longest run of whitespace, whatever the length.
#ifndef VELDOR_FORMAT_LAYOUT_H_
#define VELDOR_FORMAT_LAYOUT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "language/byte_source.h"
#include "language/token_reader.h"

// How one level of nesting is indented: `width` spaces, or one tab.
struct Indentation {
  int width = 2;
  bool tabs = false;
};

// The widest indentation a level may have, in spaces.
constexpr int kMaxIndentWidth = 16;

// The deepest nesting that is still indented further: deeper lines stand
// where this level does, so that no input makes the output grow beyond
// a bounded factor of itself.
constexpr int kMaxIndentLevels = 100;

// Where the formatted text goes, a piece at a time, in order: the input's
// bytes from `at` on, `before`, and what stands in their place, `after`.
// Tokens and everything kept come with `after` equal to `before`.
class LayoutSink {
 public:
  virtual ~LayoutSink() = default;
  virtual void Piece(std::uint64_t at, std::string_view before,
                     std::string_view after) = 0;
};

// What formatting found at the end of its input.
struct LayoutEnd {
  int depth = 0;           // the levels of nesting still open
  bool in_string = false;  // inside a string never closed
};

// The indentation of a line at `level`, as the layout writes it.
std::string IndentationOf(int level, const Indentation& indentation);

// Formats what `source` holds into `sink`, indenting by `indentation`.
// Gives kEnded when all of it was formatted; else what stopped the reader
// (a failed read, a token too long), and then the pieces given so far
// are not the whole. `end`, where given, says how the input ended.
ReadStatus FormatProgram(ByteSource* source, const Indentation& indentation,
                         LayoutSink* sink, LayoutEnd* end = nullptr);

// `text` formatted, or `text` as it stands where it cannot be (a token
// too long): for the callers that hold the whole text.
std::string FormatText(std::string_view text, const Indentation& indentation);

#endif  // VELDOR_FORMAT_LAYOUT_H_
