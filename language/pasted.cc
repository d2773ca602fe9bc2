// The pasted characters of a token.
#include "language/pasted.h"

namespace {

// The characters, their UTF-8 bytes and their program text.
struct PastedForm {
  std::string_view bytes;
  FindingKind kind;
  const char* replacement;
};
constexpr PastedForm kPastedForms[] = {
    {"\xC2\xA0", FindingKind::kNoBreakSpace, " "},
    {"\xC2\xAB", FindingKind::kPastedGlyph, "\\<<"},
    {"\xC2\xBB", FindingKind::kPastedGlyph, "\\>>"},
    {"\xE2\x86\x92", FindingKind::kPastedGlyph, "\\->"},
};

}  // namespace

std::vector<PastedCharacter> PastedCharacters(std::string_view token) {
  std::vector<PastedCharacter> found;
  bool in_string = false;
  for (std::size_t i = 0; i < token.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(token[i]);
    if (c == '"') {
      in_string = !in_string;
      continue;
    }
    // Every form begins with C2 or E2: most bytes are told by one test.
    if (in_string || c < 0xC2)
      continue;
    for (const PastedForm& form : kPastedForms) {
      if (token.substr(i, form.bytes.size()) == form.bytes) {
        found.push_back({i, form.bytes.size(), form.kind, form.replacement});
        i += form.bytes.size() - 1;
        break;
      }
    }
  }
  return found;
}

std::vector<FindingKind> PastedKindsOf(std::string_view token) {
  bool no_break_space = false;
  bool glyph = false;
  for (const PastedCharacter& c : PastedCharacters(token)) {
    no_break_space |= c.kind == FindingKind::kNoBreakSpace;
    glyph |= c.kind == FindingKind::kPastedGlyph;
  }
  std::vector<FindingKind> kinds;
  if (no_break_space)
    kinds.push_back(FindingKind::kNoBreakSpace);
  if (glyph)
    kinds.push_back(FindingKind::kPastedGlyph);
  return kinds;
}
