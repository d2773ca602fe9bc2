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

#endif  // VELDOR_CONVERT_KEYWORD_H_
