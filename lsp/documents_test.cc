// Full and incremental changes of an open document.
#include "lsp/documents.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TextChange Replace(LinePosition start, LinePosition end, std::string text) {
  TextChange change;
  change.whole = false;
  change.start = start;
  change.end = end;
  change.text = std::move(text);
  return change;
}

TEST(Documents, ChangesApplyOneAfterAnotherAtTheirPositions) {
  Document d;
  TextChange whole;
  whole.text = "\\<< GOTOGL X\r\n\xF0\x9F\x98\x80 GLABEL Y \\>>";
  ApplyChange(&d, whole, Encoding::kUtf16);
  // Behind the emoji (two UTF-16 units), then on the line the first
  // change made.
  ApplyChange(&d, Replace({1, 10}, {1, 11}, "X"), Encoding::kUtf16);
  ApplyChange(&d, Replace({0, 0}, {0, 0}, "@ top\n"), Encoding::kUtf16);
  ApplyChange(&d, Replace({2, 3}, {2, 2}, "!"), Encoding::kUtf16);  // end before start
  EXPECT_EQ(d.text, "@ top\n\\<< GOTOGL X\r\n\xF0\x9F\x98\x80 !GLABEL X \\>>");
  // In bytes where the client counts them so.
  ApplyChange(&d, Replace({2, 5}, {2, 6}, ""), Encoding::kUtf8);
  EXPECT_EQ(d.text, "@ top\n\\<< GOTOGL X\r\n\xF0\x9F\x98\x80 GLABEL X \\>>");
  EXPECT_EQ(d.lines.lines(), 3u);
}

TEST(Documents, TheModelIsReadAgainAfterAChangeOfTextOrName) {
  Document d;
  TextChange whole;
  whole.text = "\\<< GOTOGL START \\>>";
  ApplyChange(&d, whole, Encoding::kUtf16);
  EXPECT_EQ(ProgramOf(&d, "MAIN").findings.size(), 1u);
  EXPECT_EQ(ProgramOf(&d, "START").findings.size(), 0u);
  ApplyChange(&d, Replace({0, 11}, {0, 16}, "NOWHERE"), Encoding::kUtf16);
  EXPECT_EQ(ProgramOf(&d, "START").findings.size(), 1u);
}

}  // namespace
