// The part each token plays, as the converter reads the program.
#include "language/token_roles.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "language/pasted.h"

namespace {

// Every token of `text` with its role, as "role:token".
std::vector<std::string> Roles(const std::string& text) {
  // Indexed below by the role's numeric value, so the names must stand in the order of TokenRole's
  // enumerators.
  static const char* const kNames[] = {
      "label-keyword", "jump-keyword", "label-name", "jump-name", "opening",
      "closing",       "string",       "number",     "name",      "comment",
      "other"};
  MemorySource source(text);
  RoleReader reader(&source);
  std::vector<std::string> roles;
  while (reader.Next()) {
    // A comment by its span in the text.
    std::string_view token =
        reader.role() == TokenRole::kComment
            ? std::string_view(text).substr(
                  reader.start().offset,
                  reader.end_offset() - reader.start().offset)
            : reader.token();
    roles.push_back(std::string(kNames[static_cast<int>(reader.role())]) +
                    ":" + std::string(token));
  }
  return roles;
}

TEST(TokenRoles, TheTokenBehindAKeywordIsANameWhateverItHolds) {
  // The keyword takes the \<< as its name, so no opening is reported for it. The comment between
  // GOTOGL and its name does not use up the wait: the string behind it is still the jump's name.
  EXPECT_EQ(Roles("\\<< glabelX \\<< GOTOGL @ skipped\n\"s t\" \\>>"),
            (std::vector<std::string>{
                "opening:\\<<", "label-keyword:glabelX", "label-name:\\<<",
                "jump-keyword:GOTOGL", "comment:@ skipped",
                "jump-name:\"s t\"", "closing:\\>>"}));
  // GOTOGL is spent as the label's name and starts no jump, which leaves X as "other". A keyword
  // inside a string stays part of that one string token.
  EXPECT_EQ(Roles("GLABEL GOTOGL X 1.5E-3 \"GLABEL A\""),
            (std::vector<std::string>{"label-keyword:GLABEL",
                                      "label-name:GOTOGL", "other:X",
                                      "number:1.5E-3", "string:\"GLABEL A\""}));
}

TEST(TokenRoles, NumbersAreRealsAndBinaryIntegers) {
  for (const char* number :
       {"0", "-12", "+3.", ".5", "6.02E23", "1e-9", "#6FD1h", "#FF", "#777o"})
    EXPECT_TRUE(IsNumber(number)) << number;
  // A sign, point, exponent or # without digits of its own is no number.
  for (const char* other :
       {"", "-", ".", "E5", "1E", "1.2.3", "#", "#h", "#G", "12A", "1,5"})
    EXPECT_FALSE(IsNumber(other)) << other;
}

TEST(PastedCharacters, StandOutsideStringsOnly) {
  // By bytes: A at 0, the no-break space at 1, a string from 3 to 6 whose glyph is passed over,
  // the arrow at 7, the closing glyph at 10, and at 12 a lone lead byte, which yields nothing.
  std::vector<PastedCharacter> found =
      PastedCharacters("A\xC2\xA0\"\xC2\xAB\"\xE2\x86\x92\xC2\xBB\xC2");
  // Ends the test on a wrong count, since the lines below index up to found[2].
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].at, 1u);
  EXPECT_EQ(found[0].kind, FindingKind::kNoBreakSpace);
  EXPECT_STREQ(found[0].replacement, " ");
  EXPECT_EQ(found[1].at, 7u);
  EXPECT_EQ(found[1].size, 3u);
  EXPECT_STREQ(found[1].replacement, "\\->");
  EXPECT_EQ(found[2].at, 10u);
  EXPECT_STREQ(found[2].replacement, "\\>>");
}

}  // namespace
