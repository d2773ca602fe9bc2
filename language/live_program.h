// A program model kept up to date as its text is edited: after an edit,
// the tokens are read again only from the last label, jump or delimiter
// before it, up to the first one behind it that the reading meets again
// as it met it before; what stands behind is kept, moved by the edit.
// What depends on the whole program (the nesting counts, the labels
// defined twice or never, the programs left open) is worked out again
// from the labels, jumps and delimiters alone, which is cheap beside
// reading the bytes.
#ifndef VELDOR_LANGUAGE_LIVE_PROGRAM_H_
#define VELDOR_LANGUAGE_LIVE_PROGRAM_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "language/program.h"

class LiveProgram {
 public:
  // Reads `text` whole, as ReadProgram reads it with kWhole and
  // `options`; `main_name` is the name the first segment is stored
  // under. A model whose findings were cut (options.max_findings) is
  // not followed through edits: it must be read whole again.
  ReadStatus Read(std::string_view text, const std::string& main_name,
                  const ModelOptions& options = {});

  // Follows the edit that replaced the bytes [start, old_end) of the
  // text last read or edited with `inserted` bytes, `text` being the
  // text now. False where it cannot (a reading that did not end, at a
  // token too long): the model must then be read whole again.
  // Also false where the findings would come to more than
  // options.max_findings.
  bool Edit(std::string_view text, std::uint64_t start, std::uint64_t old_end,
            std::uint64_t inserted);

  // The model, the same as ReadProgram gives for the text, but for its
  // findings, which stand sorted by position as SortByPosition sorts
  // them.
  const Program& program() const { return program_; }

 private:
  bool Rebuild();
  std::string Show(std::string_view name) const {
    return options_.utf8_names ? ShownText(std::string(name))
                               : Shown(std::string(name));
  }

  Program program_;
  std::string main_name_;
  ModelOptions options_;
  // The findings one token makes alone (a byte-order mark, pasted
  // characters, a keyword with no name), in the order of their tokens.
  Findings token_findings_;
  // The findings of how the reading ended: a string never closed, bytes
  // behind a Ctrl-Z.
  Findings end_findings_;
  std::uint64_t last_token_end_ = 0;  // behind the last token read
  // Where the first token starts (a byte-order mark counts in it alone),
  // or none.
  static constexpr std::uint64_t kNoToken = ~std::uint64_t{0};
  std::uint64_t first_token_ = kNoToken;
  bool editable_ = false;  // the last reading ended as it should
};

#endif  // VELDOR_LANGUAGE_LIVE_PROGRAM_H_
