// VELDOR-check end to end: real files in, the report, the console and
// the status compared whole.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/run_veldor.h"

namespace {

// One check of in.txt and the report it must print, line by line.
struct CheckCase {
  const char* title;
  std::string input;
  std::vector<std::string> report;  // each without "in.txt:" and the LF
  std::string main_name = "MAIN";
};

// What each kind of finding says, as the report spells it out.
std::string Undefined(const std::string& name) {
  return "warning: no label " + name + " in this file: on the calculator "
         "the jump evaluates that name and goes on, which only works if "
         "another program stores it; define the label or correct the name "
         "[undefined-label]";
}
std::string Duplicate(const std::string& name, int first_line) {
  return "warning: label " + name + " is defined again (first at line " +
         std::to_string(first_line) + "): on the calculator this segment "
         "replaces the first one; give one of them another name "
         "[duplicate-label]";
}
std::string LabelIsMain(const std::string& name) {
  return "warning: label " + name + " has the main function name: its "
         "segment replaces the first segment, stored under the same name; "
         "rename the label [label-is-main]";
}
std::string NotTopLevel(const std::string& name, int depth) {
  return "warning: label " + name + " is not at the program's top level "
         "(nesting count " + std::to_string(depth) + ", not 1): its segment "
         "break cuts through the program around it, and VELDOR warns; "
         "define labels right inside the outer \\<< [not-top-level]";
}
const std::string kExtraClose =
    "warning: \\>> closes a program that was never opened: the output is "
    "no longer one program; remove it or add the missing \\<< "
    "[extra-close]";
std::string Unclosed(int count) {
  return "warning: " + std::to_string(count) +
         (count == 1 ? " program opened with \\<< is"
                     : " programs opened with \\<< are") +
         " never closed, the first of them here: the output will not load "
         "as one program; add the missing \\>> [unclosed]";
}
const std::string kUnclosedString =
    "warning: this string is never closed: everything behind its \" became "
    "one token, to the end of the input; add the closing \" "
    "[unclosed-string]";
// The one finding whose program does not convert, an error.
std::string PrematureEnd(const std::string& keyword) {
  return "error: " + keyword + " has no name behind it: VELDOR stops "
         "here with status 4 and the output is left without its end; add "
         "the label name [premature-end]";
}
const std::string kAfterCtrlZ =
    "warning: a Ctrl-Z ends the input here, and the bytes behind it are "
    "never read; remove it if the program goes on [after-ctrl-z]";
const std::string kByteOrderMark =
    "warning: the program begins with a byte-order mark (EF BB BF): it "
    "stays in the first token, so that a \\<< or an @ there is not read as one; "
    "save the file without it [byte-order-mark]";

std::string NoBreakSpace(const std::string& token) {
  return "warning: " + token + " holds a no-break space (U+00A0, bytes C2 "
         "A0), which separates nothing: the words around it are one token, "
         "so that a keyword behind it is not read as one, and a keyword "
         "before it takes the next token as its name; replace it with a "
         "space [no-break-space]";
}
std::string PastedGlyph(const std::string& token) {
  return "warning: " + token + " holds a display glyph written in UTF-8 "
         "(U+00AB, U+00BB or U+2192: the guillemets or the arrow), which "
         "VELDOR and the calculator read as ordinary bytes; write \\<<, "
         "\\>> or \\-> instead [pasted-glyph]";
}
std::string JoinedByCr(const std::string& token) {
  return "warning: " + token + " is one token: a carriage return with no "
         "line feed behind it stands between its words, and the calculator "
         "drops it, so that they are read as one word; end the line there "
         "with a line feed [joined-by-cr]";
}
std::string UnusedSwitch(const std::string& written) {
  return "warning: the switch " + written + " switches nothing off: no "
         "finding of that kind stands where it holds, or the kind is "
         "unknown or an error, which cannot be switched off; remove it or "
         "correct the kind [unused-switch]";
}

class CheckTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = MakeTempDir(); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Path(const std::string& file) { return dir + "/" + file; }

  RunResult Check(const std::vector<std::string>& args,
                  RunOptions options = {}) {
    options.checker = true;
    return RunVeldor(args, dir, options);
  }

  // Checks `c` and compares the whole report, console and status; the
  // directory must hold nothing new afterwards.
  void Expect(const CheckCase& c) {
    WriteFile(Path("in.txt"), c.input);
    RunResult r = Check({"in.txt", c.main_name});
    std::string report;
    for (const std::string& line : c.report)
      report += "in.txt:" + line + "\n";
    EXPECT_EQ(r.out, report) << c.title;
    EXPECT_EQ(r.err, "") << c.title;
    EXPECT_EQ(r.status, c.report.empty() ? 0 : 1) << c.title;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              1)
        << c.title << ": the checker wrote a file";
  }

  std::string dir;
};

TEST_F(CheckTest, ReportsEveryKindAtItsToken) {
  const std::vector<CheckCase> cases = {
      {"a sound program", "\\<< 1 GLABEL A GOTOGL A GOTOGL MAIN \\>>\r\n", {}},
      {"a jump to a label nowhere defined",
       "\\<< GOTOGL LOPP\r\nGLABEL LOOP \\>>",
       {"1:12: " + Undefined("LOPP")}},
      {"a jump back and a jump ahead are both defined",
       "\\<< GLABEL A GOTOGL A GOTOGL B GLABEL B \\>>", {}},
      {"a label defined twice, and one named like the main function",
       "\\<< GLABEL A\nGLABEL A GLABEL MAIN \\>>",
       {"2:8: " + Duplicate("A", 1), "2:17: " + LabelIsMain("MAIN")}},
      {"the first definition is on the line of its name",
       "\\<< GLABEL\nA GLABEL A \\>>", {"2:10: " + Duplicate("A", 2)}},
      {"a label inside a nested program",
       "\\<< \\<< GLABEL IN \\>> \\>>", {"1:16: " + NotTopLevel("IN", 2)}},
      {"a label outside every program",
       "GLABEL OUT \\<< \\>>", {"1:8: " + NotTopLevel("OUT", 0)}},
      {"a close with nothing open", "\\>> \\<< 1 \\>> \\>>X",
       {"1:1: " + kExtraClose, "1:15: " + kExtraClose}},
      {"programs left open: one finding at the earliest",
       "\\<<\n\\<< \\<< \\>>", {"1:1: " + Unclosed(2)}},
      {"a program closed again is not the earliest still open",
       "\\<< \\>>\n\\<< 1", {"2:1: " + Unclosed(1)}},
      {"a string left open runs to the end of the input",
       "\\<< \"abc\ndef \\>>",
       {"1:1: " + Unclosed(1), "1:5: " + kUnclosedString}},
      {"a keyword with no name behind it",
       "\\<< GLABEL A\nGOTOGL @ no name\n",
       {"1:1: " + Unclosed(1), "2:1: " + PrematureEnd("GOTOGL")}},
      {"what the whole input tells is judged on what was read",
       "\\<< GOTOGL X GLABEL\x1A GOTOGL Y",
       {"1:1: " + Unclosed(1), "1:12: " + Undefined("X"),
        "1:14: " + PrematureEnd("GLABEL"), "1:20: " + kAfterCtrlZ}},
      {"bytes behind a Ctrl-Z", "\\<< 1 \\>>\x1AGOTOGL X\r\n",
       {"1:10: " + kAfterCtrlZ}},
      {"a Ctrl-Z at the very end", "\\<< 1 \\>>\r\n\x1A", {}},
      {"a byte-order mark keeps the first \\<< from counting",
       "\xEF\xBB\xBF\\<< 1 \\>>",
       {"1:1: " + kByteOrderMark, "1:10: " + kExtraClose}},
      {"a byte-order mark behind a carriage return is still in the token",
       "\r\xEF\xBB\xBF\\<< \\>>",
       {"1:2: " + kByteOrderMark, "1:9: " + kExtraClose}},
      {"a byte-order mark at the first token, behind a comment line",
       "@ note\n\xEF\xBB\xBF\\<< 1 \\>>",
       {"2:1: " + kByteOrderMark, "2:10: " + kExtraClose}},
      {"a byte-order mark in a later token is none",
       "\\<< \xEF\xBB\xBFX \\>>", {}},
      {"nothing in a comment or a string is a finding",
       "\\<< @ GOTOGL X \\>> \"\n \"GLABEL MAIN \\>>\" \\>>", {}},
      {"names are compared byte for byte", "\\<< GLABEL loop GOTOGL LOOP \\>>",
       {"1:24: " + Undefined("LOOP")}},
      {"a no-break space joins a keyword and its name: the next token is "
       "the name",
       "\\<< GLABEL\xC2\xA0LOOP X GOTOGL LOOP \\>>",
       {"1:5: " + NoBreakSpace("GLABEL\\xC2\\xA0LOOP"),
        "1:27: " + Undefined("LOOP")}},
      {"a no-break space before GLABEL makes it no keyword",
       "\\<< X\xC2\xA0GLABEL A \\>>",
       {"1:5: " + NoBreakSpace("X\\xC2\\xA0GLABEL")}},
      {"display glyphs: one finding a token, outside strings only",
       "\xC2\xAB 1 \xC2\xBB\xC2\xBB \xE2\x86\x92 X \"\xC2\xBB\"\xC2\xBB",
       {"1:1: " + PastedGlyph("\\xC2\\xAB"),
        "1:6: " + PastedGlyph("\\xC2\\xBB\\xC2\\xBB"),
        "1:11: " + PastedGlyph("\\xE2\\x86\\x92"),
        "1:17: " + PastedGlyph("\"\\xC2\\xBB\"\\xC2\\xBB")}},
      {"a token with both holds a finding of each",
       "A\xC2\xA0\xE2\x86\x92" "B",
       {"1:1: " + NoBreakSpace("A\\xC2\\xA0\\xE2\\x86\\x92B"),
        "1:1: " + PastedGlyph("A\\xC2\\xA0\\xE2\\x86\\x92B")}},
      {"no pasted character in a string or a comment is a finding",
       "\\<< \"a\xC2\xA0\xC2\xAB\" @ \xC2\xBB\xC2\xA0\n \\>>", {}},
      {"a lone carriage return between two words joins them into one token, "
       "on the line the line feeds count",
       "\\<<\n  X\r\rY Z\n\\>>", {"2:3: " + JoinedByCr("XY")}},
      {"one finding a token, however many returns join it; a keyword "
       "behind one is no keyword",
       "\\<< A\rB\rC 1\rGOTOGL X \"s\"\rT \\>>",
       {"1:5: " + JoinedByCr("ABC"), "1:11: " + JoinedByCr("1GOTOGL"),
        "1:22: " + JoinedByCr("\"s\"T")}},
      {"CR LF, a return beside whitespace or in a string joins nothing",
       "\\<< A\r\nB C\r D \rE \"x\ry\" @ P\rQ\n\\>>\r", {}},
      {"the main function name is the one given",
       "\\<< GOTOGL START GLABEL MAIN \\>>", {}, "START"},
  };
  for (const CheckCase& c : cases)
    Expect(c);
}

// A name declared stored elsewhere is no undefined label; a kind
// switched off on the next line, in the whole file or everywhere is not
// reported there, an error never; a switch that switches nothing off is
// itself reported, at its comment.
TEST_F(CheckTest, CommentsDeclareNamesAndSwitchKindsOff) {
  const std::string kExtern = "@ VELDOR-check: extern=";
  const std::string kDisable = "@ VELDOR-check: disable=";
  const std::vector<CheckCase> cases = {
      {"a declared name", kExtern + "LIB,UTIL\n\\<< GOTOGL UTIL GOTOGL LIB \\>>",
       {}},
      {"a declaration below its jumps, and one after code",
       "\\<< GOTOGL LIB GOTOGL X @ VELDOR-check: extern=LIB\n\\>>",
       {"1:23: " + Undefined("X")}},
      {"names compared byte for byte", kExtern + "lib\n\\<< GOTOGL LIB \\>>",
       {"2:12: " + Undefined("LIB")}},
      {"a declaration inside a string is text",
       "\\<< \"" + kExtern + "LIB\" GOTOGL LIB \\>>",
       {"1:41: " + Undefined("LIB")}},
      {"a switch holds for the next line only",
       kDisable + "undefined-label\n\\<< GOTOGL A\nGOTOGL B \\>>",
       {"3:8: " + Undefined("B")}},
      {"a switch two lines above switches nothing off",
       kDisable + "undefined-label\n\n\\<< GOTOGL A \\>>",
       {"1:1: " + UnusedSwitch("disable=undefined-label"),
        "3:12: " + Undefined("A")}},
      {"several kinds, the reason behind --",
       "\\<< GLABEL A\n" + kDisable +
           "duplicate-label,label-is-main -- kept on purpose\n"
           "GLABEL A GLABEL MAIN \\>>",
       {}},
      {"one of them unused", "\\<< GLABEL A\n" + kDisable +
           "duplicate-label,extra-close\nGLABEL A \\>>",
       {"2:1: " + UnusedSwitch("disable=extra-close")}},
      {"the whole file", "\\<< GOTOGL A\n\\>> @ VELDOR-check: "
           "disable-file=undefined-label\nGOTOGL B",
       {}},
      {"an unknown kind and an unknown word",
       kDisable + "undefined-lable\n@ VELDOR-check: enable=all\n\\<< \\>>",
       {"1:1: " + UnusedSwitch("disable=undefined-lable"),
        "2:1: " + UnusedSwitch("enable=all")}},
      {"an error is never switched off",
       "\\<< \\>>\n" + kDisable + "premature-end\nGOTOGL",
       {"2:1: " + UnusedSwitch("disable=premature-end"),
        "3:1: " + PrematureEnd("GOTOGL")}},
      {"an unused switch switched off",
       "@ VELDOR-check: disable-file=unused-switch\n" + kDisable +
           "extra-close\n\\<< \\>>",
       {}},
      {"a comment between a keyword and its name",
       "\\<< GOTOGL @ VELDOR-check: extern=A\nA \\>>", {}},
  };
  for (const CheckCase& c : cases)
    Expect(c);
}

// The command line declares names and switches kinds off everywhere,
// before the files; an unknown kind or an error is no check.
TEST_F(CheckTest, OptionsDeclareNamesAndSwitchKindsOff) {
  WriteFile(Path("in.txt"), "\\<< GOTOGL LIB GOTOGL X\n\\>> \\>>");
  RunResult r = Check({"--extern", "LIB", "--extern=X", "in.txt", "MAIN"});
  EXPECT_EQ(r.out, "in.txt:2:5: " + kExtraClose + "\n");
  EXPECT_EQ(r.status, 1);
  r = Check({"--extern", "LIB", "--extern", "X", "--disable", "extra-close",
             "in.txt", "MAIN"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  for (const char* kind : {"premature-end", "no-such-kind"}) {
    r = Check({"--disable", kind, "in.txt", "MAIN"});
    EXPECT_EQ(r.out, "") << kind;
    EXPECT_EQ(r.err, std::string("No kind of finding to switch off: ") + kind +
                         "\nSyntax: VELDOR-check infile main_function_name\n")
        << kind;
    EXPECT_EQ(r.status, 2) << kind;
  }
  // One pair alone is today's command: "--extern" there is a file.
  r = Check({"--extern", "in.txt"});
  EXPECT_EQ(r.err, "Invalid input file!\n");
  EXPECT_EQ(r.status, 3);
}


// A segment-clash as the report gives it.
std::string Clash(const std::string& name, const std::string& file, int line) {
  return "warning: segment " + name + " is stored by " + file + " too (line " +
         std::to_string(line) + "): on the calculator the program loaded "
         "later replaces it; rename one of them [segment-clash]";
}

// Several programs are checked as they will live together: a jump to a
// segment another stores is resolved, and a segment name two of them
// store is a clash at each definition; the switches hold per file.
TEST_F(CheckTest, ProgramsCheckedTogether) {
  WriteFile(Path("a.txt"), "\\<< GOTOGL B GOTOGL LOOP GOTOGL NONE\n"
                           "GLABEL LOOP GLABEL DONE \\>>");
  WriteFile(Path("b.txt"), "\\<<\nGLABEL LOOP GOTOGL A GOTOGL DONE\n"
                           "@ VELDOR-check: disable=segment-clash\n"
                           "GLABEL A \\>>");
  WriteFile(Path("c.txt"), "\\<< GOTOGL NONE \\>>");
  RunResult r = Check({"a.txt", "A", "b.txt", "B", "c.txt", "B"});
  EXPECT_EQ(r.out,
            "a.txt:1:1: " + Clash("A", "b.txt", 4) + "\n" +
            "a.txt:1:33: " + Undefined("NONE") + "\n" +
            "a.txt:2:8: " + Clash("LOOP", "b.txt", 2) + "\n" +
            "b.txt:1:1: " + Clash("B", "c.txt", 1) + "\n" +
            "b.txt:2:8: " + Clash("LOOP", "a.txt", 2) + "\n" +
            "c.txt:1:1: " + Clash("B", "b.txt", 1) + "\n" +
            "c.txt:1:12: " + Undefined("NONE") + "\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);
  // Options before the pairs hold for every file; the comment's switch
  // is still used where it would switch a finding off.
  r = Check({"--extern", "NONE", "--disable", "segment-clash", "a.txt", "A",
             "b.txt", "B"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
  // A file with no name is no check.
  r = Check({"a.txt", "A", "b.txt"});
  EXPECT_EQ(r.err, "Syntax: VELDOR-check infile main_function_name\n");
  EXPECT_EQ(r.status, 2);
}

TEST_F(CheckTest, PositionsCountEveryByteOfTheLine) {
  const std::string block(65536, ' ');
  const std::vector<CheckCase> cases = {
      {"a carriage return before the token counts in the column",
       "\\<<\r\n\r\r GOTOGL X\r\n\\>>", {"2:11: " + Undefined("X")}},
      {"a string across lines counts its line feeds",
       "\\<< \"a\nb\nc\" GOTOGL X \\>>", {"3:11: " + Undefined("X")}},
      {"a comment's line counts",
       "\\<< @ GOTOGL Y\n  GOTOGL X \\>>", {"2:10: " + Undefined("X")}},
      {"a token across a 64 KiB block",
       "\\<< GOTOGL" + block.substr(11) + "XYZ \\>>",
       {"1:65536: " + Undefined("XYZ")}},
      {"a line feed just before a block boundary",
       "\\<<" + block.substr(4) + "\nGOTOGL X \\>>",
       {"2:8: " + Undefined("X")}},
      {"a line feed as the first byte of a block",
       block + "\nGOTOGL X", {"2:8: " + Undefined("X")}},
      {"a Ctrl-Z as the last byte of a block, bytes behind it",
       "\\<< 1 \\>>" + std::string(65535 - 9, ' ') + "\x1A" + "GOTOGL X",
       {"1:65536: " + kAfterCtrlZ}},
      {"bytes outside 20-7E are escaped in names",
       "\\<< GOTOGL L\xC3\xA9\x7F\\ GLABEL \x01 GLABEL \x01 \\>>",
       {"1:12: " + Undefined("L\\xC3\\xA9\\x7F\\"),
        "1:34: " + Duplicate("\\x01", 1)}},
  };
  for (const CheckCase& c : cases)
    Expect(c);
}

// Columns in each editor's unit, after tabs, carriage returns and
// characters of every size, and bytes that are no UTF-8; the line is the
// same in every unit, and bytes stay the default. A broken sequence is
// one character, as VS Code decodes it, and each of its bytes 4 columns
// on the screen, as Emacs shows it (\344).
TEST_F(CheckTest, ColumnsInEachEditorsUnit) {
  // Each line ends in a jump to an undefined label, the finding placed.
  WriteFile(Path("in.txt"),
            "\\<<\tGOTOGL A\n"
            "\"Ann\xC3\xA9" "e \xC3\x89t\xC3\xA9\xD0\x96\" GOTOGL B\n"
            "\xF0\x9F\x98\x80\xE4\xB8\xAD GOTOGL C\n"
            "x\t\ty \r\r z GOTOGL D\r\n"
            "\xFF\xE4\xB8 e\xCC\x81 GOTOGL E \\>>\n");
  struct Unit {
    std::vector<std::string> args;
    std::vector<int> columns;
  };
  const std::vector<Unit> units = {
      {{}, {12, 25, 16, 18, 16}},
      {{"--column-unit=byte"}, {12, 25, 16, 18, 16}},
      {{"--column-unit=character"}, {12, 21, 12, 18, 14}},
      {{"--column-unit=display"}, {16, 21, 13, 33, 23}},
  };
  for (const Unit& u : units) {
    std::vector<std::string> args = u.args;
    args.push_back("in.txt");
    args.push_back("MAIN");
    RunResult r = Check(args);
    std::string want;
    for (int i = 0; i < 5; ++i)
      want += "in.txt:" + std::to_string(i + 1) + ":" +
              std::to_string(u.columns[i]) + ": " +
              Undefined(std::string(1, static_cast<char>('A' + i))) + "\n";
    EXPECT_EQ(r.out, want) << (u.args.empty() ? "default" : u.args[0]);
    EXPECT_EQ(r.status, 1);
  }
  RunResult r = Check({"--column-unit=pixel", "in.txt", "MAIN"});
  EXPECT_EQ(r.err, "No unit of columns: pixel\n"
                   "Syntax: VELDOR-check infile main_function_name\n");
  EXPECT_EQ(r.status, 2);
}

TEST_F(CheckTest, FindingsAreSortedByPosition) {
  // Undefined labels are only known at the end, yet stand in place.
  Expect({"sorted",
          "\\<< GOTOGL B\nGOTOGL A\n\\<< GLABEL C\n\\>> GOTOGL D \\>> \\>>",
          {"1:12: " + Undefined("B"), "2:8: " + Undefined("A"),
           "3:12: " + NotTopLevel("C", 2), "4:12: " + Undefined("D"),
           "4:18: " + kExtraClose}});
}

TEST_F(CheckTest, TheFileIsNamedAsGiven) {
  WriteFile(Path("in.txt"), "\\<< GOTOGL X \\>>");
  RunResult r = Check({"./in.txt", "MAIN"});
  EXPECT_EQ(r.out, "./in.txt:1:12: " + Undefined("X") + "\n");
  EXPECT_EQ(r.status, 1);
}

// `-` is standard input, read as bytes (what stands behind a Ctrl-Z
// included), and the report names it so; a file named - is ./-.
TEST_F(CheckTest, DashIsStandardInput) {
  WriteFile(Path("in.txt"), "\\<< GOTOGL X \\>>\x1A\r\nmore");
  WriteFile(Path("-"), "\\<< GOTOGL Y \\>>");
  RunOptions from_stdin;
  from_stdin.stdin_path = Path("in.txt");
  RunResult r = Check({"-", "MAIN"}, from_stdin);
  EXPECT_EQ(r.out, "-:1:12: " + Undefined("X") + "\n-:1:17: " +
                       kAfterCtrlZ + "\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);
  r = Check({"./-", "MAIN"}, from_stdin);
  EXPECT_EQ(r.out, "./-:1:12: " + Undefined("Y") + "\n");
  EXPECT_EQ(r.status, 1);
}

// --help and --version as the only argument print on standard output;
// beside another argument each is an input file like any other.
TEST_F(CheckTest, HelpAndVersionAsTheOnlyArgument) {
  RunResult r = Check({"--help"});
  EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
            "Usage: VELDOR-check infile main_function_name\n");
  EXPECT_NE(r.out.find("\n      --version  "), std::string::npos);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  r = Check({"--version"});
  EXPECT_EQ(r.out, "VELDOR-check (VELDOR) " VELDOR_VERSION "\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  r = Check({"--help", "MAIN"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Invalid input file!\n");
  EXPECT_EQ(r.status, 3);
}

// The report is not appended to the program it is about (`>> in.txt`),
// also where the system gives standard output's identity to no one (a
// redirected file under wine).
TEST_F(CheckTest, TheReportNeverLandsInTheInput) {
  const std::string program = "\\<< GOTOGL X \\>>";
  WriteFile(Path("in.txt"), program);
  RunOptions into_input;
  into_input.stdout_fd = open(Path("in.txt").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(into_input.stdout_fd, 0);
  RunResult r = Check({"in.txt", "MAIN"}, into_input);
  close(into_input.stdout_fd);
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(r.err, "Input and report are the same file!\n");
  EXPECT_EQ(ReadFile(Path("in.txt")), program);
}

// The problem matcher that the README gives VS Code reads every line of a
// report: its file, line, column, severity and kind.
TEST_F(CheckTest, TheReadmesProblemMatcherReadsTheReport) {
  const std::string readme =
      ReadFile(std::string(VELDOR_SOURCE_DIR) + "/README.md");
  const std::string key = "\"regexp\": \"";
  std::size_t at = readme.find(key, readme.find("\"problemMatcher\": {"));
  ASSERT_NE(at, std::string::npos) << "README: no problem matcher";
  std::string pattern;  // the JSON string, its escapes undone
  for (at += key.size(); at < readme.size() && readme[at] != '"'; ++at) {
    if (readme[at] == '\\')
      ++at;
    pattern += readme[at];
  }
  for (const char* group : {"\"file\": 1", "\"line\": 2", "\"column\": 3",
                            "\"severity\": 4", "\"code\": 6"})
    EXPECT_NE(readme.find(group, at), std::string::npos) << group;
  const std::regex matcher(pattern);

  WriteFile(Path("in.txt"), "\\<< GOTOGL X GLABEL");
  RunResult r = Check({"in.txt", "MAIN"});
  EXPECT_EQ(r.status, 1);
  std::vector<std::vector<std::string>> read;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, matcher)) << line;
    read.push_back({m[1], m[2], m[3], m[4], m[6]});
  }
  EXPECT_EQ(read, (std::vector<std::vector<std::string>>{
                      {"in.txt", "1", "1", "warning", "unclosed"},
                      {"in.txt", "1", "12", "warning", "undefined-label"},
                      {"in.txt", "1", "14", "error", "premature-end"}}));

  // The task counts columns as VS Code does: after "é", 1 and not 2.
  EXPECT_NE(readme.find("\"args\": [\"--column-unit=character\", \"${file}\", "
                        "\"MAIN\"]"),
            std::string::npos);
  WriteFile(Path("in.txt"), "\\<< \"\xC3\xA9\" GOTOGL X \\>>");
  r = Check({"--column-unit=character", "in.txt", "MAIN"});
  std::smatch m;
  std::string line = r.out.substr(0, r.out.find('\n'));
  ASSERT_TRUE(std::regex_match(line, m, matcher)) << line;
  EXPECT_EQ(m[3], "16");
}

TEST_F(CheckTest, StatusesSayWhyNoCheckWasMade) {
  WriteFile(Path("in.txt"), "\\<< 1 \\>>");
  std::filesystem::create_directory(Path("folder"));
  struct Failure {
    const char* title;
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const std::vector<Failure> failures = {
      {"no arguments", {}, 2,
       "Syntax: VELDOR-check infile main_function_name\n"},
      {"one argument too many", {"in.txt", "out.txt", "MAIN"}, 2,
       "Syntax: VELDOR-check infile main_function_name\n"},
      {"a missing input", {"missing.txt", "MAIN"}, 3, "Invalid input file!\n"},
      {"a directory as input", {"folder", "MAIN"}, 3, "Invalid input file!\n"},
  };
  for (const Failure& f : failures) {
    RunResult r = Check(f.args);
    EXPECT_EQ(r.status, f.status) << f.title;
    EXPECT_EQ(r.out, "") << f.title;
    EXPECT_EQ(r.err, f.message) << f.title;
  }
}

// The cases below need POSIX files and injected faults.
class SystemCheckTest : public CheckTest {};

// Emacs' compile, which counts the columns of its screen, lands on each
// finding's token with --column-unit=display after tabs and characters of
// every width; on bytes it would land early or late.
TEST_F(SystemCheckTest, EmacsCompileLandsOnEachFindingOnTheScreensColumns) {
  if (std::system("command -v emacs >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no emacs";
  WriteFile(Path("in.txt"),
            "\\<<\tGOTOGL A\n"
            "\"Ann\xC3\xA9" "e \xC3\x89t\xC3\xA9\xD0\x96\" GOTOGL B\n"
            "\xF0\x9F\x98\x80\xE4\xB8\xAD\t\xCC\x81" "e\xCC\x81 GOTOGL C \\>>\n");
  RunResult r = Check({"--column-unit=display", "in.txt", "MAIN"});
  ASSERT_EQ(r.status, 1);
  WriteFile(Path("report.txt"), r.out);
  // Each line of the report followed, and the first byte there printed.
  WriteFile(Path("land.el"),
            "(require 'compile)\n"
            "(with-current-buffer (get-buffer-create \"*report*\")\n"
            "  (insert-file-contents \"report.txt\")\n"
            "  (compilation-mode)\n"
            "  (goto-char (point-min))\n"
            "  (while (not (eobp))\n"
            "    (save-excursion\n"
            "      (compile-goto-error)\n"
            "      (princ (format \"%c\" (char-after))))\n"
            "    (forward-line 1)))\n");
  // Emacs is given a minute at most.
  std::string command = "cd '" + dir + "' && timeout 60 emacs --batch -Q "
                        "-l land.el >landed.txt 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(Path("landed.txt")), "ABC");
}

TEST_F(SystemCheckTest, FailuresOfTheSystemHaveStatusesOfTheirOwn) {
  WriteFile(Path("in.txt"), "\\<< GOTOGL X \\>>");
  RunOptions read_error;
  read_error.faults = "read-error-at=4";
  RunResult r = Check({"in.txt", "MAIN"}, read_error);
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Failed to read input file!\n");

  r = Check({"/dev/zero", "MAIN"});
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Token too long!\n");

  // A report that cannot be written is a failure, not findings.
  int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  RunOptions to_full;
  to_full.stdout_fd = full;
  r = Check({"in.txt", "MAIN"}, to_full);
  close(full);
  EXPECT_EQ(r.status, 7);
  EXPECT_EQ(r.err, "Failed to write the report!\n");
}

TEST_F(SystemCheckTest, ReadsStandardInputAsDevStdin) {
  WriteFile(Path("in.txt"), "\\<< GOTOGL X \\>>");
  RunOptions from_stdin;
  from_stdin.stdin_path = Path("in.txt");
  RunResult r = Check({"/dev/stdin", "MAIN"}, from_stdin);
  EXPECT_EQ(r.out, "/dev/stdin:1:12: " + Undefined("X") + "\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(SystemCheckTest, TheReportNeverLandsInTheInputNorGoesUnread) {
  const std::string program = "\\<< GOTOGL X \\>>";
  WriteFile(Path("in.txt"), program);
  int append = open(Path("in.txt").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(append, 0);
  RunOptions into_input;
  into_input.stdout_fd = append;
  RunResult r = Check({"in.txt", "MAIN"}, into_input);
  close(append);
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(r.err, "Input and report are the same file!\n");
  EXPECT_EQ(ReadFile(Path("in.txt")), program);

  RunOptions closed;
  closed.close_stdout = true;
  r = Check({"in.txt", "MAIN"}, closed);
  EXPECT_EQ(r.status, 7);
  EXPECT_EQ(r.err, "Failed to write the report!\n");
  // With nothing to report, nothing is lost.
  WriteFile(Path("in.txt"), "\\<< 1 \\>>");
  r = Check({"in.txt", "MAIN"}, closed);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

// A standard input closed at the start names no file, by any name.
TEST_F(SystemCheckTest, AClosedStandardInputIsNoInput) {
  RunOptions closed;
  closed.close_stdin = true;
  for (const char* input : {"/dev/stdin", "/dev/fd/0", "-"}) {
    RunResult r = Check({input, "MAIN"}, closed);
    EXPECT_EQ(r.status, 3) << input;
    EXPECT_EQ(r.out, "") << input;
    EXPECT_EQ(r.err, "Invalid input file!\n") << input;
  }
}

// A report that could not be written whole to a regular file is taken
// back to where it began: the file holds what it held before, not a
// report cut short that reads as the whole list.
TEST_F(SystemCheckTest, AReportCutShortIsTakenBack) {
  std::string program = "\\<<\n";
  for (int i = 0; i < 50; ++i)
    program += "GOTOGL L" + std::to_string(i) + "\n";
  WriteFile(Path("in.txt"), program + "\\>>\n");
  for (std::string before : {"", "older lines\n"}) {
    WriteFile(Path("r.txt"), before);
    RunOptions limited;
    limited.file_size_limit = 5000;
    // `> r.txt` or `>> r.txt`.
    limited.stdout_fd = open(Path("r.txt").c_str(),
                             O_WRONLY | (before.empty() ? O_TRUNC : O_APPEND));
    ASSERT_GE(limited.stdout_fd, 0);
    RunResult r = Check({"in.txt", "MAIN"}, limited);
    close(limited.stdout_fd);
    EXPECT_EQ(r.status, 7) << before;
    EXPECT_EQ(r.err, "Failed to write the report!\n") << before;
    EXPECT_EQ(ReadFile(Path("r.txt")), before);
  }
}

// Standard input handed over part read: both readings start where it
// stood, so the jump before it is not in the report.
TEST_F(SystemCheckTest, AnInputHandedOverPartReadIsCheckedFromThere) {
  WriteFile(Path("in.txt"), "1 GOTOGL X\n\\<< GOTOGL X \\>>");
  RunOptions handed_over;
  handed_over.stdin_fd = open(Path("in.txt").c_str(), O_RDONLY);
  ASSERT_EQ(lseek(handed_over.stdin_fd, 11, SEEK_SET), 11);
  RunResult r = Check({"/dev/stdin", "MAIN"}, handed_over);
  close(handed_over.stdin_fd);
  EXPECT_EQ(r.out, "/dev/stdin:1:12: " + Undefined("X") + "\n");
  EXPECT_EQ(r.status, 1);
}

// A regular file is read twice where jumps stand ahead of their label; a
// pipe once, with those jumps kept. Both give the same report.
TEST_F(SystemCheckTest, APipeAndAFileGiveOneReport) {
  const std::string program =
      "\\<< GOTOGL A GOTOGL B\nGOTOGL A GLABEL B GOTOGL C \\>>\x1A";
  const std::string report =
      "/dev/stdin:1:12: " + Undefined("A") + "\n/dev/stdin:2:8: " +
      Undefined("A") + "\n/dev/stdin:2:26: " + Undefined("C") + "\n";
  WriteFile(Path("in.txt"), program);
  RunOptions from_file;
  from_file.stdin_path = Path("in.txt");
  RunResult r = Check({"/dev/stdin", "MAIN"}, from_file);
  EXPECT_EQ(r.out, report);
  EXPECT_EQ(r.status, 1);

  // The writer stays open behind the Ctrl-Z: the check must not wait for
  // it, as VELDOR does not.
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  ASSERT_EQ(write(pipe_ends[1], program.data(), program.size()),
            static_cast<ssize_t>(program.size()));
  RunOptions from_pipe;
  from_pipe.stdin_fd = pipe_ends[0];
  r = Check({"/dev/stdin", "MAIN"}, from_pipe);
  close(pipe_ends[0]);
  close(pipe_ends[1]);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.out, report);
  EXPECT_EQ(r.status, 1);
}

// A Ctrl-Z that is the last byte of the reader's block (64 KiB): the
// bytes behind it are seen on a pipe whose writer has written them, as
// from a file, whether the writer has gone or stays open, and from a
// writer that is still at its write; with none behind, the check does
// not wait for a writer that stays.
TEST_F(SystemCheckTest, BytesBehindACtrlZAtTheEndOfABlockAreSeenOnAPipe) {
  std::string program = "\\<< 1 \\>>";
  program.resize(65535, ' ');  // the Ctrl-Z at offset 65535
  for (std::string behind : {"X\n", ""}) {
    const std::string input = program + "\x1A" + behind;
    const std::string report =
        behind.empty() ? "" : "/dev/stdin:1:65536: " + kAfterCtrlZ + "\n";
    WriteFile(Path("in.txt"), input);
    RunOptions from_file;
    from_file.stdin_path = Path("in.txt");
    RunResult r = Check({"/dev/stdin", "MAIN"}, from_file);
    EXPECT_EQ(r.out, report) << "from a file";
    for (bool writer_gone : {true, false}) {
      const char* how = writer_gone ? "writer gone" : "writer open";
      int pipe_ends[2];
      ASSERT_EQ(pipe(pipe_ends), 0);
      // Room for the whole input, written before the check starts.
      ASSERT_GE(fcntl(pipe_ends[1], F_SETPIPE_SZ, 1 << 20),
                static_cast<int>(input.size()));
      ASSERT_EQ(write(pipe_ends[1], input.data(), input.size()),
                static_cast<ssize_t>(input.size()));
      if (writer_gone)
        close(pipe_ends[1]);
      RunOptions from_pipe;
      from_pipe.stdin_fd = pipe_ends[0];
      r = Check({"/dev/stdin", "MAIN"}, from_pipe);
      close(pipe_ends[0]);
      if (!writer_gone)
        close(pipe_ends[1]);
      EXPECT_FALSE(r.timed_out) << how;
      EXPECT_EQ(r.out, report) << how;
      EXPECT_EQ(r.status, behind.empty() ? 0 : 1) << how;
    }
    // A pipe of 64 KiB, which the block empties while the writer waits
    // to write what is behind the Ctrl-Z.
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    ASSERT_EQ(fcntl(pipe_ends[1], F_SETPIPE_SZ, 65536), 65536);
    std::thread writer([&] {
      EXPECT_EQ(write(pipe_ends[1], input.data(), input.size()),
                static_cast<ssize_t>(input.size()));
      close(pipe_ends[1]);
    });
    RunOptions from_writer;
    from_writer.stdin_fd = pipe_ends[0];
    r = Check({"/dev/stdin", "MAIN"}, from_writer);
    close(pipe_ends[0]);
    writer.join();
    EXPECT_EQ(r.out, report) << "writer at its write";
  }
}

// The address space limit cannot apply under the address sanitizer, which
// reserves far more than any limit leaves; that build leaves this case out.
#ifndef VELDOR_SANITIZED
TEST_F(SystemCheckTest, FailedAllocationIsStatus6) {
  // Many long label names, each kept once, outgrow the limit.
  std::string input = "\\<<";
  for (int i = 0; i < 40; ++i)
    input += " GLABEL " + std::to_string(i) + std::string(1 << 20, 'L');
  WriteFile(Path("in.txt"), input);
  RunOptions o;
  o.address_space_limit = 30 << 20;
  RunResult r = Check({"in.txt", "MAIN"}, o);
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Out of memory!\n");
}
#endif

// Memory grows with the labels and findings alone: a million jumps ahead
// of their 300 labels are not kept. (The sanitizers' own memory would
// swamp the figure.)
TEST_F(SystemCheckTest, JumpsAheadOfTheirLabelsTakeNoMemory) {
  {
    // Gone before the run, whose figure would count it from the fork.
    std::string input = "\\<<\n";
    for (int i = 0; i < 1000000; ++i)
      input += "GOTOGL L" + std::to_string(i % 300) + "\n";
    for (int i = 0; i < 300; ++i)
      input += "GLABEL L" + std::to_string(i) + "\n";
    WriteFile(Path("in.txt"), input + "\\>>\n");
  }
  RunResult r = Check({"in.txt", "MAIN"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
#ifndef VELDOR_SANITIZED
  EXPECT_LT(r.peak_kib, 8 * 1024);
#endif
}

}  // namespace
