// What a token is to the language: a keyword, a delimiter, a string or
// anything else. The converter, the checker and every other tool ask
// these tests, so that all of them read a program alike.
#ifndef VELDOR_LANGUAGE_KEYWORD_H_
#define VELDOR_LANGUAGE_KEYWORD_H_

#include <cstddef>
#include <cstdint>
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

// The keywords: a label definition and a jump, each followed by the token
// that names the label.
enum class Keyword { kNone, kLabel, kJump };

// Which keyword `token` is: one that begins with GLABEL or GOTOGL, in any
// case. Both begin with a G: most tokens are told apart by their first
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

// Whether the nesting count `depth` of programs is the program's top
// level: inside the outer \<< and no other. A label anywhere else is
// warned about by the converter and found by the checker.
inline bool IsTopLevel(std::int64_t depth) { return depth == 1; }

// The step an ordinary token makes in the nesting count of programs: +1
// when it begins with the opening delimiter "\<<", -1 when it begins with
// the closing "\>>", 0 otherwise. A name behind a keyword is never
// counted.
inline int DelimiterStep(std::string_view token) {
  if (token.empty() || token[0] != '\\')  // most tokens: one test
    return 0;
  if (MatchKeyword(token, "\\<<", 3))
    return 1;
  if (MatchKeyword(token, "\\>>", 3))
    return -1;
  return 0;
}

// What a token is by itself, in the order the converter asks: a keyword
// first (GLABEL"x" is a label keyword), then a delimiter (\<<"x" opens a
// program), then a string (a token that holds a `"`), then anything
// else. The token behind a keyword is the label's name whatever it
// holds: that depends on its place, not on the token (see program.h).
enum class TokenClass {
  kLabelKeyword,
  kJumpKeyword,
  kOpening,
  kClosing,
  kString,
  kOther,
};

TokenClass ClassOf(std::string_view token);

#endif  // VELDOR_LANGUAGE_KEYWORD_H_
