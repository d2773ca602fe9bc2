// Characters pasted from a web page or a calculator's display where the
// program text needs others: a no-break space, which separates nothing,
// and the display glyphs of the delimiters and the arrow, which are
// ordinary bytes to the reader. The checker reports them; an editor
// offers to replace them.
#ifndef VELDOR_LANGUAGE_PASTED_H_
#define VELDOR_LANGUAGE_PASTED_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "language/finding.h"

// One such character in a token: where its bytes start and how many,
// the finding it makes (kNoBreakSpace or kPastedGlyph) and what the
// program text has in its place.
struct PastedCharacter {
  std::size_t at = 0;
  std::size_t size = 0;
  FindingKind kind = FindingKind::kNoBreakSpace;
  const char* replacement = "";
};

// Every pasted character of `token` outside its strings, in order. A
// string runs from a `"` of the token to the next, as the reader reads
// it; carriage returns between the bytes change nothing, so the raw bytes
// of a token in its source give the same answer as the token.
std::vector<PastedCharacter> PastedCharacters(std::string_view token);

// The kinds of finding a token's pasted characters make, one of each
// kind a token, in the order the model reports them: a no-break space,
// then a display glyph.
std::vector<FindingKind> PastedKindsOf(std::string_view token);

#endif  // VELDOR_LANGUAGE_PASTED_H_
