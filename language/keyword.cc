// The classification of a token.
#include "language/keyword.h"

// Classes a token by its first bytes, and searches the rest for a quote only when those decide
// nothing.
TokenClass ClassOf(std::string_view token) {
  switch (KeywordOf(token)) {
    case Keyword::kLabel:
      return TokenClass::kLabelKeyword;
    case Keyword::kJump:
      return TokenClass::kJumpKeyword;
    case Keyword::kNone:
      break;
  }
  int step = DelimiterStep(token);
  if (step > 0)
    return TokenClass::kOpening;
  if (step < 0)
    return TokenClass::kClosing;
  // The quote may stand anywhere, so X"a" is a string; an empty token falls through to kOther.
  if (token.find('"') != std::string_view::npos)
    return TokenClass::kString;
  return TokenClass::kOther;
}
