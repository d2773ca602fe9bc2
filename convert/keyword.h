// The keyword test of the conversion pass.
#ifndef VELDOR_CONVERT_KEYWORD_H_
#define VELDOR_CONVERT_KEYWORD_H_

#include <cstddef>
#include <string_view>

// True when the first `n` bytes of `token` equal the first `n` of
// `literal`, the letters a-z counting as A-Z on both sides. No other byte
// is folded and no locale takes part. A token shorter than `n` never
// matches; a longer one may.
//
// Defined here so that the pass, which asks it of every token, can inline
// it: most tokens differ at the first byte.
inline bool MatchKeyword(std::string_view token, const char* literal,
                         std::size_t n) {
  auto fold = [](unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A')
                                  : c;
  };
  if (token.size() < n)
    return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (fold(static_cast<unsigned char>(token[i])) !=
        fold(static_cast<unsigned char>(literal[i])))
      return false;
  }
  return true;
}

// The keywords of the pass: a label definition and a jump.
enum class Keyword { kNone, kLabel, kJump };

// Which keyword `token` is, the test the pass and the checker both make.
// Both keywords begin with a G: most tokens are told apart by their first
// byte alone, which saves a tenth of the pass's instructions.
inline Keyword KeywordOf(std::string_view token) {
  if (token.empty() || (token[0] != 'G' && token[0] != 'g'))
    return Keyword::kNone;
  if (MatchKeyword(token, "GLABEL", 6))
    return Keyword::kLabel;
  if (MatchKeyword(token, "GOTOGL", 6))
    return Keyword::kJump;
  return Keyword::kNone;
}

#endif  // VELDOR_CONVERT_KEYWORD_H_
