// The decoder that the round trip rests on: it must give back the tokens
// of a good output and refuse a damaged one, or the round trip proves
// nothing.
#include "tests/round_trip.h"

#include <gtest/gtest.h>

#include "tests/run_veldor.h"

namespace {

using Tokens = std::vector<std::string>;

// The line `'MAIN' STO` closes the first segment, so the decoder turns the `LOOP` and `\>>` before
// it into `GLABEL LOOP` and expects the trailer to store `'LOOP'`.
const std::string kWorked = Complete(
    {"\\<<", "\\<<", "1", "'N'", "STO", "LOOP", "\\>>", "'MAIN' STO", "\\<<",
     "N", "1", "+", "'N'", "STO", "#6FD1h SYSEVAL LOOP", "\\>>", "'LOOP'",
     " STO ", "\\>>"});

TEST(RoundTrip, DecodesTheLayoutBackIntoTokens) {
  Decoded d = DecodeOutput(kWorked, "MAIN");
  EXPECT_TRUE(d.ok) << d.error;
  EXPECT_TRUE(d.complete);
  EXPECT_EQ(d.tokens, Expect("\\<< 1 'N' STO glabelX LOOP N 1 + 'N' "
                                  "STO GOTOGL LOOP \\>>")
                          .tokens);
  // With every line ended by CR LF nothing follows the last one, so the decoder skips the trailer
  // check.
  Decoded cut = DecodeOutput(Partial({"\\<<", "\\<<", "1"}), "MAIN");
  EXPECT_TRUE(cut.ok) << cut.error;
  EXPECT_FALSE(cut.complete);
  EXPECT_EQ(cut.tokens, Tokens({"\\<<", "1"}));
}

TEST(RoundTrip, RefusesDamagedOutput) {
  // The third output's extra CR LF makes it count as cut off, so ` STO ` is read as a body line
  // and refused for its spaces.
  const std::string damaged[] = {
      "",                                               // no header
      kWorked.substr(0, kWorked.size() - 1),            // trailer cut
      Complete({"\\<<", "'MAIN'", " STO ", "\\>>"}) + "\r\n",
      Complete({"\\<<", "a b", "'MAIN'", " STO ", "\\>>"}),
      Complete({"\\<<", "", "'MAIN'", " STO ", "\\>>"}),
      Complete({"\\<<", "L", "\\>>", "'MAIN' STO", "\\<<", "'MAIN'",
                " STO ", "\\>>"}),                       // wrong store
      Complete({"\\<<", "L", "X", "'MAIN' STO", "\\<<", "'L'", " STO ",
                "\\>>"}),                                // no "\>>"
  };
  for (const std::string& output : damaged)
    EXPECT_FALSE(DecodeOutput(output, "MAIN").ok) << output;
}

TEST(RoundTrip, WorksOutTokensAndConsoleIndependently) {
  EXPECT_EQ(Expect("a\rb \x1a c").tokens, Tokens({"ab"}));
  // `gotogl` is the name behind `GLABEL` and keeps its case; `gotoglX` is then a keyword, cut to
  // six capitals.
  EXPECT_EQ(Expect("GLABEL gotogl gotoglX \\>>").tokens,
            Tokens({"GLABEL", "gotogl", "GOTOGL", "\\>>"}));
  // A is defined at level 2 and warned about; `\>>` brings the level to 1, so B is not.
  EXPECT_EQ(Expect("\\<< \\<< GLABEL A \\>> GLABEL B GOTOGL").console,
            "Warning!  Label definiton \"A\" not in top level!"
            "Premature end of file!");
  EXPECT_TRUE(Expect("GLABEL").premature);
  // The second `GLABEL` is taken as the first one's name.
  EXPECT_FALSE(Expect("GLABEL GLABEL").premature);
}

}  // namespace
