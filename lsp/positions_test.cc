// Offsets and the protocol's positions, in UTF-16 and in UTF-8, on lines
// that end in CR LF, LF or a lone CR, or at line feeds alone.
#include "lsp/positions.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A tab, a lone CR, é (2 bytes, 1 unit), € (3 bytes, 1 unit), 😀 (4 bytes,
// 2 units), CR LF and LF.
const std::string kText =
    "a\tb\rc\xC3\xA9" "d\xE2\x82\xAC" "e\xF0\x9F\x98\x80" "f\r\ng\nh";

TEST(Positions, LinesEndAtCrLfLfAndALoneCr) {
  LineIndex lines(kText);
  ASSERT_EQ(lines.lines(), 4u);
  EXPECT_EQ(lines.Start(1), 4u);   // behind the lone CR
  EXPECT_EQ(lines.Start(2), 19u);  // behind CR LF
  EXPECT_EQ(lines.Start(3), 21u);
  EXPECT_EQ(lines.ContentEnd(kText, 1), 17u);
  EXPECT_EQ(LineIndex("").lines(), 1u);
  EXPECT_EQ(LineIndex("\r\n").lines(), 2u);
  EXPECT_EQ(LineIndex("\n\r").lines(), 3u);
}

TEST(Positions, OffsetsAndPositionsMatchInBothEncodings) {
  LineIndex lines(kText);
  struct Case {
    std::uint64_t offset;
    LinePosition utf16;
    LinePosition utf8;
  };
  const Case cases[] = {
      {0, {0, 0}, {0, 0}},    {2, {0, 2}, {0, 2}},    // behind the tab
      {4, {1, 0}, {1, 0}},    {5, {1, 1}, {1, 1}},    // c, then é
      {7, {1, 2}, {1, 3}},    {8, {1, 3}, {1, 4}},    // d, then €
      {11, {1, 4}, {1, 7}},   {12, {1, 5}, {1, 8}},   // e, then 😀
      {16, {1, 7}, {1, 12}},  {17, {1, 8}, {1, 13}},  // f, then CR LF
      {19, {2, 0}, {2, 0}},   {22, {3, 1}, {3, 1}},   // the end
  };
  for (const Case& c : cases) {
    PositionMapper utf16(kText, lines, Encoding::kUtf16);
    PositionMapper utf8(kText, lines, Encoding::kUtf8);
    LinePosition p16 = utf16.At(c.offset);
    LinePosition p8 = utf8.At(c.offset);
    EXPECT_EQ(p16.line, c.utf16.line) << c.offset;
    EXPECT_EQ(p16.character, c.utf16.character) << c.offset;
    EXPECT_EQ(p8.character, c.utf8.character) << c.offset;
    EXPECT_EQ(lines.OffsetOf(kText, c.utf16, Encoding::kUtf16), c.offset);
    EXPECT_EQ(lines.OffsetOf(kText, c.utf8, Encoding::kUtf8), c.offset);
  }
}

TEST(Positions, OneMapperGivesTheSamePositionsInAnyOrder) {
  LineIndex lines(kText);
  PositionMapper mapper(kText, lines, Encoding::kUtf16);
  for (std::uint64_t offset : {17u, 5u, 12u, 8u, 22u, 0u, 16u}) {
    PositionMapper fresh(kText, lines, Encoding::kUtf16);
    EXPECT_EQ(mapper.At(offset).character, fresh.At(offset).character) << offset;
  }
}

TEST(Positions, PositionsOutsideTheTextAreClamped) {
  LineIndex lines(kText);
  struct Case {
    LinePosition position;
    Encoding encoding;
    std::uint64_t offset;
  };
  const Case cases[] = {
      {{1, 99}, Encoding::kUtf16, 17},  // past the line: its end, not its CR
      {{9, 0}, Encoding::kUtf16, 22},   // past the last line: the end
      {{1, 6}, Encoding::kUtf16, 12},   // inside 😀: before it
      {{1, 9}, Encoding::kUtf8, 12},    // inside 😀's bytes: before it
      {{1, 2}, Encoding::kUtf8, 5},     // inside é
  };
  for (const Case& c : cases)
    EXPECT_EQ(lines.OffsetOf(kText, c.position, c.encoding), c.offset)
        << c.position.line << ":" << c.position.character;
}

// Counted by line feeds alone, every CR is a character of its line: the
// lone one, and the one before a line feed, which an editor that shows
// it (a file of mixed line ends) places positions behind.
TEST(Positions, LinesEndAtLineFeedsAloneWhereTheClientCountsSo) {
  LineIndex lines(kText, LineEnds::kLineFeed);
  ASSERT_EQ(lines.lines(), 3u);
  EXPECT_EQ(lines.Start(1), 19u);
  EXPECT_EQ(lines.ContentEnd(kText, 0), 18u);
  EXPECT_EQ(lines.first_lone_return(), 3u);
  EXPECT_EQ(LineIndex(kText).first_lone_return(), 3u);
  EXPECT_EQ(LineIndex("a\r\nb\n").first_lone_return(), kNoLoneReturn);
  EXPECT_EQ(LineIndex("\r\r", LineEnds::kLineFeed).lines(), 1u);
  EXPECT_EQ(LineIndex("\n\r\n", LineEnds::kLineFeed).lines(), 3u);
  PositionMapper mapper(kText, lines, Encoding::kUtf16);
  LinePosition c = mapper.At(4);  // behind the lone CR
  EXPECT_EQ(c.line, 0u);
  EXPECT_EQ(c.character, 4u);
  EXPECT_EQ(lines.OffsetOf(kText, {0, 4}, Encoding::kUtf16), 4u);
  EXPECT_EQ(lines.OffsetOf(kText, {0, 99}, Encoding::kUtf16), 18u);
  EXPECT_EQ(mapper.At(18).character, 13u);  // behind the CR of CR LF
  EXPECT_EQ(lines.OffsetOf(kText, {1, 0}, Encoding::kUtf16), 19u);
}

TEST(Positions, OffsetsMappedTogetherMatchEachMappedAlone) {
  // Nested ranges on one line: starts rising, ends coming back down.
  const std::string text = "x\n\xF0\x9F\x98\x80 a \xC3\xA9 b c d e\r\nf";
  LineIndex lines(text);
  const std::vector<std::uint64_t> offsets = {2, 21, 7, 19, 10, 17, 12, 15, 0, 23};
  for (Encoding encoding : {Encoding::kUtf16, Encoding::kUtf8}) {
    std::vector<LinePosition> together = PositionsOf(text, lines, encoding, offsets);
    ASSERT_EQ(together.size(), offsets.size());
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      PositionMapper alone(text, lines, encoding);
      LinePosition expected = alone.At(offsets[i]);
      EXPECT_EQ(together[i].line, expected.line) << offsets[i];
      EXPECT_EQ(together[i].character, expected.character) << offsets[i];
    }
  }
}

}  // namespace
