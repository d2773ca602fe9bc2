// The keyword test.
#include "convert/keyword.h"

namespace {

// a-z to A-Z; every other byte as it stands.
inline unsigned char Fold(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A')
                                : c;
}

}  // namespace

bool MatchKeyword(const std::string& token, const char* literal,
                  std::size_t n) {
  if (token.size() < n)
    return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (Fold(static_cast<unsigned char>(token[i])) !=
        Fold(static_cast<unsigned char>(literal[i])))
      return false;
  }
  return true;
}
