// The origins of the output lines: each line the pass and the pieces
// write, noted with the source it comes from and the segment it stores.
#include "convert/pass.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "language/byte_source.h"

namespace {

struct Expected {
  const char* line;  // the line the command writes, for reading the table
  LineKind kind;
  std::uint64_t from, name, to, size;
  std::int64_t segment;
};

// The origins of the lines of `program` converted with the main function
// MAIN, and the status of the pass.
std::vector<LineOrigin> OriginsOf(const std::string& program, Status* status) {
  MemorySource source(program);
  LineOrigins origins;
  *status = NoteLineOrigins(&source, "MAIN", &origins);
  return origins.lines;
}

void ExpectOrigins(const std::vector<LineOrigin>& got,
                   const std::vector<Expected>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(expected[i].line);
    EXPECT_EQ(got[i].kind, expected[i].kind);
    EXPECT_EQ(got[i].from, expected[i].from);
    EXPECT_EQ(got[i].name, expected[i].name);
    EXPECT_EQ(got[i].to, expected[i].to);
    EXPECT_EQ(got[i].size, expected[i].size);
    EXPECT_EQ(got[i].segment, expected[i].segment);
  }
}

TEST(LineOrigins, EachLineComesFromItsTokenJumpOrLabelAndStoresItsSegment) {
  Status status;
  std::vector<LineOrigin> got =
      OriginsOf("\\<< 1 GLABEL L1\r\n2 GOTOGL\nL1 \\>>", &status);
  EXPECT_EQ(status, kConverted);
  const LineKind F = LineKind::kFrame, T = LineKind::kToken,
                 J = LineKind::kJump, B = LineKind::kBreak;
  ExpectOrigins(got, {
      {"\\<<", F, 0, 0, 0, 5, -1},
      {"\\<<", T, 0, 0, 3, 5, 0},
      {"1", T, 4, 4, 5, 3, 0},
      {"L1", B, 6, 13, 15, 4, 0},
      {"\\>>", B, 6, 13, 15, 5, 0},
      {"'MAIN' STO", B, 6, 13, 15, 12, 0},
      {"\\<<", B, 6, 13, 15, 5, 1},
      {"2", T, 17, 17, 18, 3, 1},
      {"#6FD1h SYSEVAL L1", J, 19, 26, 28, 19, 1},
      {"\\>>", T, 29, 29, 32, 5, 1},
      {"'L1'", F, 0, 0, 0, 6, 1},
      {" STO ", F, 0, 0, 0, 7, 1},
      {"\\>>", F, 0, 0, 0, 3, -1},
  });
}

// A string holding CR LF line ends is one token line, its carriage
// returns dropped: the line's size counts the bytes written, its source
// the bytes read, carriage returns included, and the token behind it
// keeps its own offset.
TEST(LineOrigins, ATokenHoldingCarriageReturnsComesFromAllItsBytes) {
  Status status;
  std::vector<LineOrigin> got = OriginsOf("\"A\r\n\r\nB\" X", &status);
  EXPECT_EQ(status, kConverted);
  const LineKind F = LineKind::kFrame, T = LineKind::kToken;
  ExpectOrigins(got, {
      {"\\<<", F, 0, 0, 0, 5, -1},
      {"\"A\n\nB\"", T, 0, 0, 8, 8, 0},
      {"X", T, 9, 9, 10, 3, 0},
      {"'MAIN'", F, 0, 0, 0, 8, 0},
      {" STO ", F, 0, 0, 0, 7, 0},
      {"\\>>", F, 0, 0, 0, 3, -1},
  });
}

TEST(LineOrigins, APrematureEndKeepsTheLinesWrittenBeforeIt) {
  Status status;
  std::vector<LineOrigin> got = OriginsOf("A GOTOGL", &status);
  EXPECT_EQ(status, kPrematureEnd);
  ExpectOrigins(got, {{"\\<<", LineKind::kFrame, 0, 0, 0, 5, -1},
                      {"A", LineKind::kToken, 0, 0, 1, 3, 0}});
}

}  // namespace
