// The keyword test of the conversion pass.
#ifndef VELDOR_CONVERT_KEYWORD_H_
#define VELDOR_CONVERT_KEYWORD_H_

#include <cstddef>
#include <string>

// True when the first `n` bytes of `token` equal the first `n` of
// `literal`, the letters a-z counting as A-Z on both sides. No other byte
// is folded and no locale takes part. A token shorter than `n` never
// matches; a longer one may.
bool MatchKeyword(const std::string& token, const char* literal,
                  std::size_t n);

#endif  // VELDOR_CONVERT_KEYWORD_H_
