// The command end to end: real files in, output bytes, console and status
// compared whole.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/messages.h"
#include "tests/run_veldor.h"

namespace {


// A run over one input file, in.txt, converted to out.txt.
struct Case {
  // Streamed into each expectation in Check(), because the cases of a table share the same source
  // lines and a failure would not otherwise tell which one it was.
  const char* title;
  // Bytes as they go into the file. A plain literal converted to this string stops at its first
  // NUL, so an input with a NUL has to be built with an explicit length.
  std::string input;
  std::string output;        // the whole output file expected
  std::string console = "";  // all of standard output
  // Stays 0 when labels only draw warnings; the cases whose input ends where a name is due expect
  // 4, together with kPremature on the console.
  int status = 0;
  // Last in the aggregate, so a case that sets it must also spell out the console and the status
  // before it, as in `"", 0, "START"`.
  std::string main_name = "MAIN";
};

// Gives each test a temporary directory of its own, as the framework builds a new fixture object
// for every TEST_F. The cases of one table do share that directory, one after the other, which is
// why Check() clears the output between them.
class ConvertTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = MakeTempDir(); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Path(const std::string& file) { return dir + "/" + file; }

  // Runs `c` and checks every byte it leaves behind.
  void Check(const Case& c) {
    WriteFile(Path("in.txt"), c.input);
    // No output is left from the case before: a run that writes nothing
    // cannot pass for one that wrote what the last case expected.
    std::filesystem::remove(Path("out.txt"));
    // The file names are relative and resolve inside `dir`. The main function name is an argument
    // of its own even when empty, so the case with the name "" still passes three arguments.
    RunResult r = RunVeldor({"in.txt", "out.txt", c.main_name}, dir);
    // These are EXPECT and not ASSERT, so one wrong result hides neither the other three
    // comparisons nor the cases that follow in the table.
    EXPECT_EQ(r.status, c.status) << c.title;
    EXPECT_EQ(r.out, c.console) << c.title;
    EXPECT_EQ(r.err, "") << c.title;
    // Compared whatever the status: a run that ends with status 4 must still leave the lines
    // completed before the end, which the cases give with Partial().
    EXPECT_EQ(ReadFile(Path("out.txt")), c.output) << c.title;
  }

  std::string dir;
};

TEST_F(ConvertTest, WorkedExampleGivesNineteenLinesOf114Bytes) {
  // GLABEL LOOP ends the first segment: LOOP becomes its last line, `\>>` closes it, `'MAIN' STO`
  // stores it and `\<<` opens the next. GOTOGL LOOP becomes the single line `#6FD1h SYSEVAL LOOP`.
  // At the end of the input the segment still open is stored under the last label, with the name
  // and ` STO ` on two lines.
  Case c{"worked example",
         "\\<< 1 'N' STO\r\nGLABEL LOOP\r\n  N 1 + 'N' STO\r\n"
         "  GOTOGL LOOP\r\n\\>>\r\n",
         Complete({"\\<<", "\\<<", "1", "'N'", "STO", "LOOP", "\\>>",
                   "'MAIN' STO", "\\<<", "N", "1", "+", "'N'", "STO",
                   "#6FD1h SYSEVAL LOOP", "\\>>", "'LOOP'", " STO ",
                   "\\>>"})};
  Check(c);
  // Pins the expected text itself, which Check() cannot do: a change to Complete() would shift the
  // expectation without notice. The 19 pieces hold 78 bytes, and the other 36 come from
  // Complete().
  EXPECT_EQ(c.output.size(), 114u);
}

TEST_F(ConvertTest, ConvertsTokensLabelsAndJumps) {
  // Keywords match by their first letters in any case, and the rest of the token is dropped:
  // `GLABELX C` is the label C, while `GLABE` is too short and passes through as a token. The
  // token after a keyword is taken as a name without being looked at, so `GLABEL GOTOGL` makes a
  // label called GOTOGL. A store always names the segment just closed, hence `'MAIN' STO` at the
  // first label and `'A' STO` at the second.
  const std::vector<Case> cases = {
      {"empty input: header straight into trailer", "",
       Complete({"\\<<", "'MAIN'", " STO ", "\\>>"})},
      {"only whitespace", " \r\n\t\v\f \r\n",
       Complete({"\\<<", "'MAIN'", " STO ", "\\>>"})},
      {"the road: 13 lines", "\\<< 1 GLABEL L2 2 GOTOGL L2 \\>>",
       Complete({"\\<<", "\\<<", "1", "L2", "\\>>", "'START' STO", "\\<<",
                 "2", "#6FD1h SYSEVAL L2", "\\>>", "'L2'", " STO ",
                 "\\>>"}),
       "", 0, "START"},
      {"no keywords, main name kept letter for letter", "\\<< 1 + \\>>",
       Complete({"\\<<", "\\<<", "1", "+", "\\>>", "'st-a.rt'", " STO ",
                 "\\>>"}),
       "", 0, "st-a.rt"},
      {"an empty main function name is stored as it stands",
       "\\<< GLABEL A \\>>",
       Complete({"\\<<", "\\<<", "A", "\\>>", "'' STO", "\\<<", "\\>>",
                 "'A'", " STO ", "\\>>"}),
       "", 0, ""},
      {"label keyword in any case, longer token too",
       "glabel A GLabel B GLABELX C GLABE",
       Complete({"\\<<", "A", "\\>>", "'MAIN' STO", "\\<<", "B", "\\>>",
                 "'A' STO", "\\<<", "C", "\\>>", "'B' STO", "\\<<", "GLABE",
                 "'C'", " STO ", "\\>>"}),
       Warning("A") + Warning("B") + Warning("C")},
      {"jump keyword with a tail; the tail is dropped",
       "\\<< gotogl X GOTOGL\\>> Y GoToGlZ Z GOTOG \\>>",
       Complete({"\\<<", "\\<<", "#6FD1h SYSEVAL X", "#6FD1h SYSEVAL Y",
                 "#6FD1h SYSEVAL Z", "GOTOG", "\\>>", "'MAIN'", " STO ",
                 "\\>>"})},
      {"a keyword in the name position is a name",
       "\\<< GLABEL GOTOGL GOTOGL GLABEL \\>>",
       Complete({"\\<<", "\\<<", "GOTOGL", "\\>>", "'MAIN' STO", "\\<<",
                 "#6FD1h SYSEVAL GLABEL", "\\>>", "'GOTOGL'", " STO ",
                 "\\>>"})},
      {"two labels in a row give a segment of one line",
       "\\<< GLABEL A GLABEL B \\>>",
       Complete({"\\<<", "\\<<", "A", "\\>>", "'MAIN' STO", "\\<<", "B",
                 "\\>>", "'A' STO", "\\<<", "\\>>", "'B'", " STO ",
                 "\\>>"})},
      {"last token with no line end behind it", "\\<< 1 \\>>",
       Complete({"\\<<", "\\<<", "1", "\\>>", "'MAIN'", " STO ", "\\>>"})},
  };
  for (const Case& c : cases)
    Check(c);
}

// Strings stay whole on one line and comments are dropped, so the program
// on the calculator is the one its author wrote.
TEST_F(ConvertTest, StringsStayWholeAndCommentsAreDropped) {
  // Inside a string the blanks stay but a CR LF comes out as LF alone, as in `max.` and `
  // altitude`. A comment swallows everything to its line end: if the quote in `@ GOTOGL L \<< "`
  // opened a string, the label behind it would be lost, and if its `\<<` counted, that label would
  // sit at depth 2 and draw a warning. `@` starts a comment only where a token could start, so
  // `A@B` is one token.
  const std::vector<Case> cases = {
      {"a string with spaces and a line end is one line",
       "\\<< \"Bonne Ann\\233e\" \"max.\r\n altitude\" \" \" \\>>",
       Complete({"\\<<", "\\<<", "\"Bonne Ann\\233e\"",
                 "\"max.\n altitude\"", "\" \"", "\\>>", "'MAIN'", " STO ",
                 "\\>>"})},
      {"a keyword or a delimiter inside a string is text",
       "\\<< \"GOTOGL L\" \"GLABEL \\<<\" \\>>",
       Complete({"\\<<", "\\<<", "\"GOTOGL L\"", "\"GLABEL \\<<\"", "\\>>",
                 "'MAIN'", " STO ", "\\>>"})},
      {"a comment gives no line, its keywords and delimiters nothing",
       "\\<< 1 @ GOTOGL L \\<< \"\r\n GLABEL L 2 \\>>",
       Complete({"\\<<", "\\<<", "1", "L", "\\>>", "'MAIN' STO", "\\<<",
                 "2", "\\>>", "'L'", " STO ", "\\>>"})},
      {"the name behind a keyword is the next token after a comment",
       "\\<< GLABEL @ the loop\n LOOP GOTOGL @\n LOOP \\>>",
       Complete({"\\<<", "\\<<", "LOOP", "\\>>", "'MAIN' STO", "\\<<",
                 "#6FD1h SYSEVAL LOOP", "\\>>", "'LOOP'", " STO ", "\\>>"})},
      {"a keyword with only a comment behind it ends too early",
       "\\<< GOTOGL @ LOOP", Partial({"\\<<", "\\<<"}), kPremature, 4},
      {"a string still open at the end is written as it stands",
       "\\<< \"A \\>>\n", Complete({"\\<<", "\\<<", "\"A \\>>\n", "'MAIN'",
                                     " STO ", "\\>>"})},
      {"@ inside a token stays", "A@B \"@\"",
       Complete({"\\<<", "A@B", "\"@\"", "'MAIN'", " STO ", "\\>>"})},
  };
  for (const Case& c : cases)
    Check(c);
}

TEST_F(ConvertTest, ReadsDosText) {
  // Built with its length, 3, since a string made from the bare literal would end at the NUL and
  // hold only `N`.
  const std::string nul("N\0L", 3);
  // A carriage return is dropped before tokens are formed, not treated as a blank. So `GLABEL\rL1
  // X` reads as the keyword `GLABELL1`, whose tail is dropped, and X becomes the label name. In
  // the Ctrl-Z case the literal is split after `\x1a` because a hex escape takes in every hex
  // digit behind it, and the `C` would be one.
  const std::vector<Case> cases = {
      {"a carriage return inside a token is dropped", "A\rB\r\n\rC\r\rD",
       Complete({"\\<<", "AB", "CD", "'MAIN'", " STO ", "\\>>"})},
      {"bare carriage returns join the words around them",
       "\\<<\rGLABEL\rL1 X\r\\>>",
       Complete({"\\<<", "\\<<GLABELL1", "X\\>>", "'MAIN'", " STO ",
                 "\\>>"})},
      {"a joined label keyword still acts as one", "\\<< GLABEL\rL1 X \\>>",
       Complete({"\\<<", "\\<<", "X", "\\>>", "'MAIN' STO", "\\<<", "\\>>",
                 "'X'", " STO ", "\\>>"})},
      {"Ctrl-Z ends the input, even inside a token", "A B\x1a" "C D",
       Complete({"\\<<", "A", "B", "'MAIN'", " STO ", "\\>>"})},
      {"Ctrl-Z first is an empty input", "\x1a\\<< 1 \\>>",
       Complete({"\\<<", "'MAIN'", " STO ", "\\>>"})},
      {"tab, vertical tab, form feed and line feed separate",
       "A\tB\vC\fD\nE F",
       Complete({"\\<<", "A", "B", "C", "D", "E", "F", "'MAIN'", " STO ",
                 "\\>>"})},
      {"case, bytes 128-255 and NUL pass through",
       "abc \xc3\xa9t\xc3\xa9 \xff\x80 " + nul,
       Complete({"\\<<", "abc", "\xc3\xa9t\xc3\xa9", "\xff\x80", nul,
                 "'MAIN'", " STO ", "\\>>"})},
  };
  for (const Case& c : cases)
    Check(c);
}

TEST_F(ConvertTest, KeywordWithNoNameIsAPrematureEnd) {
  // The keyword itself writes nothing, so the output stops at the token before it and has no
  // trailer. In the last case Ctrl-Z ends the input before `B`, which therefore cannot serve as
  // the name.
  const std::vector<Case> cases = {
      {"label keyword last, line end behind it", "\\<< 1 GLABEL\r\n",
       Partial({"\\<<", "\\<<", "1"}), kPremature, 4},
      {"label keyword last, nothing behind it", "\\<< 1 glabelX",
       Partial({"\\<<", "\\<<", "1"}), kPremature, 4},
      {"jump keyword last, after a label", "\\<< GLABEL A 2 GOTOGL \x1a B",
       Partial({"\\<<", "\\<<", "A", "\\>>", "'MAIN' STO", "\\<<", "2"}),
       kPremature, 4},
  };
  for (const Case& c : cases)
    Check(c);
}

TEST_F(ConvertTest, HoldsTokensAndNamesOfAnyLengthWhole) {
  // Three different lengths, 100000, 3000 and 5000, for the three places where text is held: a
  // data token, a label name and the main function name. The label is used as a line, as a jump
  // target and as a stored name, so a cut in any of these shows in the output.
  std::string data(100000, 'F');
  std::string label(3000, 'L');
  std::string main_name(5000, 'M');
  Check({"long data token, label name and main function name",
         "\\<< # " + data + "h GLABEL " + label + " GOTOGL " + label +
             " \\>>",
         Complete({"\\<<", "\\<<", "#", data + "h", label, "\\>>",
                   "'" + main_name + "' STO", "\\<<",
                   "#6FD1h SYSEVAL " + label, "\\>>", "'" + label + "'",
                   " STO ", "\\>>"}),
         "", 0, main_name});
}

// The console warning for a label outside the program's top level. The
// output is exactly what the conversion gives without it, and the status
// never changes because of it.
TEST_F(ConvertTest, WarnsAboutLabelsOutsideTheTopLevel) {
  // A token that begins with `\<<` adds one to the depth and one that begins with `\>>` takes one
  // off; a label is silent only at depth 1. The count must be able to go negative: `\<< \>> \>>
  // \<<` runs 1, 0, -1, 0 and the label A is warned about, whereas a count held at 0 would end at
  // 1 and say nothing. The depth carries on across labels, as the warning for R after Q shows.
  const std::vector<Case> cases = {
      {"right after the opening delimiter: none", "\\<< GLABEL A \\>>",
       Complete({"\\<<", "\\<<", "A", "\\>>", "'MAIN' STO", "\\<<", "\\>>",
                 "'A'", " STO ", "\\>>"})},
      {"inside a nested program", "\\<< \\<< GLABEL A \\>> \\>>",
       Complete({"\\<<", "\\<<", "\\<<", "A", "\\>>", "'MAIN' STO", "\\<<",
                 "\\>>", "\\>>", "'A'", " STO ", "\\>>"}),
       Warning("A")},
      {"after a nested program closed again: none",
       "\\<< \\<< \\>> GLABEL A \\>>",
       Complete({"\\<<", "\\<<", "\\<<", "\\>>", "A", "\\>>", "'MAIN' STO",
                 "\\<<", "\\>>", "'A'", " STO ", "\\>>"})},
      {"before any delimiter, depth 0", "GLABEL A",
       Complete({"\\<<", "A", "\\>>", "'MAIN' STO", "\\<<", "'A'", " STO ",
                 "\\>>"}),
       Warning("A")},
      {"surplus closing delimiters go below 0",
       "\\<< \\>> \\>> \\<< GLABEL A",
       Complete({"\\<<", "\\<<", "\\>>", "\\>>", "\\<<", "A", "\\>>",
                 "'MAIN' STO", "\\<<", "'A'", " STO ", "\\>>"}),
       Warning("A")},
      {"delimiters as label or jump names are not counted",
       "\\<< GLABEL \\<< GOTOGL \\>> GLABEL B \\>>",
       Complete({"\\<<", "\\<<", "\\<<", "\\>>", "'MAIN' STO", "\\<<",
                 "#6FD1h SYSEVAL \\>>", "B", "\\>>", "'\\<<' STO", "\\<<",
                 "\\>>", "'B'", " STO ", "\\>>"})},
      {"a token that begins with a delimiter counts as one",
       "\\<< \\<<X GLABEL Q \\>>Y \\>> \\>>X \\<< GLABEL R",
       Complete({"\\<<", "\\<<", "\\<<X", "Q", "\\>>", "'MAIN' STO", "\\<<",
                 "\\>>Y", "\\>>", "\\>>X", "\\<<", "R", "\\>>", "'Q' STO",
                 "\\<<", "'R'", " STO ", "\\>>"}),
       Warning("Q") + Warning("R")},
      {"a warning, then the premature end", "\\<< \\<< GLABEL A GLABEL",
       Partial({"\\<<", "\\<<", "\\<<", "A", "\\>>", "'MAIN' STO", "\\<<"}),
       Warning("A") + kPremature, 4},
      {"a label keyword with no name draws no warning", "GLABEL",
       Partial({"\\<<"}), kPremature, 4},
  };
  for (const Case& c : cases)
    Check(c);
}

// A 16-bit count would wrap to 1 here and stay silent.
TEST_F(ConvertTest, NestingCountDoesNotWrap) {
  // The blank after each delimiter matters: without it the whole run would be one token, which
  // counts as a single opening.
  std::string opens;
  for (int i = 0; i < 65537; ++i)
    opens += "\\<< ";
  WriteFile(Path("in.txt"), opens + "GLABEL DEEP");
  // Only the status and the console are compared here, since the depth shows in the warning and
  // not in the output.
  RunResult r = RunVeldor({"in.txt", "out.txt", "MAIN"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Warning("DEEP"));
}

// The programs in examples/ convert to the outputs kept beside the tests.
TEST(Examples, ConvertAsKept) {
  // The main function name is kept beside each program because the output stores the first segment
  // under it, so the kept file matches only a run with that name.
  struct {
    const char* program;
    const char* main_name;
  } examples[] = {{"sum", "MAIN"}, {"menu", "MENU"}};
  for (auto e : examples) {
    // A new directory for each program, made by hand as this test has no fixture. An output
    // missing from the second run cannot be mistaken for the first one's.
    std::string dir = MakeTempDir();
    // The program is read where it stands in the source tree, while `out.txt` is relative and
    // lands in `dir`, so the run writes nothing beside the examples.
    std::string source = std::string(VELDOR_SOURCE_DIR) + "/examples/" +
                         e.program + ".txt";
    RunResult r = RunVeldor({source, "out.txt", e.main_name}, dir);
    EXPECT_EQ(r.status, 0) << e.program;
    // Joined, the two are empty only if both are, so a warning on either stream fails the test.
    EXPECT_EQ(r.out + r.err, "") << e.program;
    EXPECT_EQ(ReadFile(dir + "/out.txt"),
              ReadFile(std::string(VELDOR_SOURCE_DIR) + "/tests/golden/" +
                       e.program + ".out"))
        << e.program;
    // Reached after a mismatch too, because the checks above do not leave the function; an ASSERT
    // in their place would leave the directory behind.
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
