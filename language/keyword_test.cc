// The keyword test.
#include "language/keyword.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct KeywordCase {
  std::string token;
  const char* literal;
  std::size_t n;
  bool match;
};

TEST(MatchKeyword, ComparesTheFirstNBytesWithAToZFolded) {
  const KeywordCase cases[] = {
      {"GLABEL", "GLABEL", 6, true},
      {"glabel", "GLABEL", 6, true},
      {"GLabel", "GLABEL", 6, true},
      {"GLABELX", "GLABEL", 6, true},
      {"GLABEL\\>>", "GLABEL", 6, true},
      {"GLABE", "GLABEL", 6, false},  // shorter than the literal
      {"", "GLABEL", 6, false},
      {"XGLABEL", "GLABEL", 6, false},
      {"GOTOGL", "GLABEL", 6, false},
      {"gotogl", "GOTOGL", 6, true},
      {"\\<<", "\\<<", 3, true},
      {"\\<<X", "\\<<", 3, true},
      {"\\<", "\\<<", 3, false},
      {"\\>>", "\\<<", 3, false},
      {"/<<", "\\<<", 3, false},
      {"anything", "GLABEL", 0, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchKeyword(c.token, c.literal, c.n), c.match)
        << c.token << " against " << c.literal;
}

// Only a-z fold: the bytes next to them, and letters beyond ASCII, must
// not. '`' and '{' lie one either side of a-z, '@' and '[' of A-Z; 0xE1
// would fold to 0xC1 in a Latin-1 locale.
TEST(MatchKeyword, FoldsNothingButAToZ) {
  EXPECT_FALSE(MatchKeyword("@", "`", 1));
  EXPECT_FALSE(MatchKeyword("[", "{", 1));
  EXPECT_FALSE(MatchKeyword("\xe1", "\xc1", 1));
  EXPECT_TRUE(MatchKeyword("\xe1", "\xe1", 1));
  EXPECT_FALSE(MatchKeyword(std::string("G\0ABEL", 6), "GLABEL", 6));
  EXPECT_TRUE(MatchKeyword("z", "Z", 1));
  EXPECT_TRUE(MatchKeyword("A", "a", 1));
}

// A token is a keyword when it begins with one, in any case; nothing
// else is, an empty token included.
TEST(KeywordOf, TellsLabelsAndJumpsByTheirFirstSixBytes) {
  const struct {
    const char* token;
    Keyword keyword;
  } cases[] = {
      {"GLABEL", Keyword::kLabel},   {"glabelX", Keyword::kLabel},
      {"GOTOGL", Keyword::kJump},    {"gotoGL;", Keyword::kJump},
      {"GLABE", Keyword::kNone},     {"GOTO", Keyword::kNone},
      {"\\<<", Keyword::kNone},      {"", Keyword::kNone},
      {"XGLABEL", Keyword::kNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeywordOf(c.token), c.keyword) << c.token;
}

}  // namespace
