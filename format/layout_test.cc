// The formatter's layout, case by case, and the invariants it is held to
// over every program at hand: the tokens (comments included) and the
// checker's findings stay the same, and a formatted text formats to
// itself.
#include "format/layout.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "language/program.h"
#include "tests/files.h"
#include "tests/random_programs.h"

namespace {

namespace fs = std::filesystem;

// Without an indentation given, `{}` takes the struct's defaults, two spaces a level. FormatText
// hands back its input where the reader stops early, so an unchanged result alone does not show
// that the layout ran.
std::string Format(const std::string& text, Indentation indentation = {}) {
  return FormatText(text, indentation);
}

// One row of the table below; `what` is printed when the row fails, so it has to tell the rows
// apart.
struct LayoutCase {
  const char* what;
  std::string before;
  std::string after;
};

TEST(Layout, LaysOutEachLineByItsNesting) {
  // All rows use two spaces a level. A line's level comes from its first token, before that token
  // changes the nesting. In the CASE row, `x 1 == THEN` begins with `x` at level 1, its THEN opens
  // a clause, so `"one"` stands at level 2 (four spaces), and the END goes back to level 1. In the
  // START row, `2 STEP` stays at level 1 because the line begins with `2`, not with STEP.
  const LayoutCase cases[] = {
      {"a program's body one level in; its close at its level",
       "\\<<\n1\n      2\n\\>>\n", "\\<<\n  1\n  2\n\\>>\n"},
      {"tokens one space apart, trailing whitespace dropped",
       "\\<<  1\t\t2   +  \t\n\\>>", "\\<< 1 2 +\n\\>>\n"},
      {"IF THEN ELSE END: the continuing words at the IF's level",
       "IF\nx\nTHEN\n1\nELSE\n2\nEND\n",
       "IF\n  x\nTHEN\n  1\nELSE\n  2\nEND\n"},
      {"CASE: each clause one level in, its body one more",
       "CASE\nx 1 == THEN\n\"one\"\nEND\nx 2 ==\nTHEN \"two\"\nEND\n\"none\"\nEND\n",
       "CASE\n  x 1 == THEN\n    \"one\"\n  END\n  x 2 ==\n  THEN \"two\"\n  END\n"
       "  \"none\"\nEND\n"},
      {"DO UNTIL END, WHILE REPEAT END",
       "DO\nx\nUNTIL\ny\nEND\nWHILE\na\nREPEAT\nb\nEND\n",
       "DO\n  x\nUNTIL\n  y\nEND\nWHILE\n  a\nREPEAT\n  b\nEND\n"},
      {"FOR NEXT and START STEP",
       "1 3 FOR i\ni\nNEXT\n1 3 START\nx\n2 STEP\n",
       "1 3 FOR i\n  i\nNEXT\n1 3 START\n  x\n  2 STEP\n"},
      {"lists nest", "{\n{ 1\n}\n}\n", "{\n  { 1\n  }\n}\n"},
      {"structure words only in capitals, whole",
       "if\nx\nend\nIFx\ny\n", "if\nx\nend\nIFx\ny\n"},
      {"a label one level out, the code after it at its level",
       "\\<<\n1\nGLABEL A\n2\nGOTOGL A\n\\>>\n",
       "\\<<\n  1\nGLABEL A\n  2\n  GOTOGL A\n\\>>\n"},
      {"a label at the top never below the left margin",
       "  glabel x\n", "glabel x\n"},
      {"the name behind a keyword is no structure word",
       "\\<<\nGLABEL IF\n1\nGOTOGL \\<<\n2\n\\>>\n",
       "\\<<\nGLABEL IF\n  1\n  GOTOGL \\<<\n  2\n\\>>\n"},
      {"a program's close closes what is left open inside it",
       "\\<<\nIF x THEN\n{\n1\n\\>>\n2\n", "\\<<\n  IF x THEN\n    {\n      1\n\\>>\n2\n"},
      {"extra closes stay at the left margin",
       "END\n\\>>\n}\nNEXT\n1\n", "END\n\\>>\n}\nNEXT\n1\n"},
      {"a run of empty lines becomes one; none at the start or the end",
       "\n\n\\<<\n\n\n\n1\n\n\\>>\n\n\n", "\\<<\n\n  1\n\n\\>>\n"},
      {"the file ends with one line end", "1 2", "1 2\n"},
      {"each line keeps its own line end; an added one copies the first",
       "\\<<\r\n1  \r\n2\n\\>>", "\\<<\r\n  1\r\n  2\n\\>>\r\n"},
      {"a string's inside and the lines it runs over stay as they are",
       "\\<<\n\"a  b\n    c  \"   d\n\\>>\n",
       "\\<<\n  \"a  b\n    c  \" d\n\\>>\n"},
      {"comments: indented, their text as it stands",
       "\\<<\n@  a  note  \n1 @ x  @  y\n\\>>\n",
       "\\<<\n  @  a  note  \n  1 @ x  @  y\n\\>>\n"},
      {"a lone carriage return and the whitespace around it stay",
       "\\<<\n1 \r 2\n \r3\n4\r\\>>\n", "\\<<\n  1 \r 2\n \r3\n  4\r\\>>\n"},
      {"a Ctrl-Z and every byte behind it stay",
       "\\<<\n  1   \x1a  junk \n\n\n", "\\<<\n  1 \x1a  junk \n\n\n"},
      {"byte-order mark, no-break spaces and high bytes are tokens",
       "\xef\xbb\xbf\\<<\n\\<<\n\xc2\xa0   \xe9\n\\>>\n",
       "\xef\xbb\xbf\\<<\n\\<<\n  \xc2\xa0 \xe9\n\\>>\n"},
      {"a lone carriage return last stays last", "1 \r", "1 \r"},
      {"vertical tab and form feed are spaces between tokens",
       "1\v2\f3\n", "1 2 3\n"},
      {"an empty or blank input stays empty", "  \n\n\t\n", ""},
  };
  // EXPECT_EQ does not stop the loop, so one run reports each failing row.
  for (const LayoutCase& c : cases)
    EXPECT_EQ(Format(c.before), c.after) << c.what;
}

TEST(Layout, IndentsByTheWidthOrTabAsked) {
  // Two levels deep, so that a wrong unit shows up multiplied: at width 4 the `1` needs eight
  // spaces, with tabs two.
  const std::string program = "\\<<\nIF x THEN\n1\nEND\n\\>>\n";
  EXPECT_EQ(Format(program, {4, false}),
            "\\<<\n    IF x THEN\n        1\n    END\n\\>>\n");
  // The width of 2 has no effect here: with tabs set, a level is one tab.
  EXPECT_EQ(Format(program, {2, true}), "\\<<\n\tIF x THEN\n\t\t1\n\tEND\n\\>>\n");
}

TEST(Layout, StopsIndentingAtTheDeepestLevel) {
  std::string program;
  // The lists are never closed, so `x` stands at depth 105, five past the limit, and must be
  // indented as at level 100.
  for (int i = 0; i < kMaxIndentLevels + 5; ++i)
    program += "{\n";
  program += "x\n";
  // Width 1 makes the number of spaces equal to the level.
  std::string formatted = Format(program, {1, false});
  // The text ends with a line feed, so the search starts one byte before it and finds the line
  // feed that ends the line above.
  std::string last = formatted.substr(formatted.rfind('\n', formatted.size() - 2) + 1);
  EXPECT_EQ(last, std::string(kMaxIndentLevels, ' ') + "x\n");
}

// Every token the reader gives, comments included, as bytes: a comment by
// its bytes from its `@`.
std::vector<std::string> Tokens(const std::string& text) {
  MemorySource source(text);
  ReaderOptions options;
  options.keep_positions = true;
  options.deliver_comments = true;
  TokenReader reader(&source, options);
  std::vector<std::string> tokens;
  while (reader.Next()) {
    // A comment is cut from the text by its offsets, which is why the reader is asked to keep
    // positions.
    if (reader.IsComment())
      tokens.push_back(text.substr(reader.start().offset,
                                   reader.end_offset() - reader.start().offset));
    else
      tokens.emplace_back(reader.token());
  }
  // The marker keeps a text that stops at a Ctrl-Z from comparing equal to one that simply ends;
  // the bytes from the Ctrl-Z on then follow as one more entry, so a change behind it is found
  // too.
  tokens.push_back(reader.EndedAtCtrlZ() ? "(ctrl-z)" : "(end)");
  if (reader.EndedAtCtrlZ())
    tokens.push_back(text.substr(reader.CtrlZPosition().offset));
  return tokens;
}

// The checker's findings, kind and text, in the order made; the lines
// that a text names are left out, as a formatted text may drop empty
// lines.
std::vector<std::string> Findings(const std::string& text) {
  MemorySource source(text);
  Program program;
  ReadProgram(&source, "MAIN", ModelDetail::kFindingsOnly, &program);
  std::vector<std::string> findings;
  const std::regex line("line [0-9]+");
  for (const Finding& f : program.findings)
    findings.push_back(std::string(InfoOf(f.kind).name) + ": " +
                       std::regex_replace(f.text, line, "line N"));
  return findings;
}

// Holds the formatter to its invariants over `text`, for each indentation.
void ExpectInvariants(const std::string& text, const std::string& what) {
  // With tabs the width is not used, so the last entry stands for one tab a level.
  for (Indentation indentation :
       {Indentation{2, false}, Indentation{4, false}, Indentation{1, true}}) {
    std::string formatted = Format(text, indentation);
    EXPECT_EQ(Tokens(formatted), Tokens(text)) << what;
    EXPECT_EQ(Findings(formatted), Findings(text)) << what;
    // The second pass must use the same indentation as the first, since another one would rightly
    // change the text.
    EXPECT_EQ(Format(formatted, indentation), formatted)
        << what << " is not formatted once formatted";
  }
}

TEST(LayoutInvariants, HoldForTheExamples) {
  // Only the directory's own entries are visited, not those of directories inside it. A missing
  // directory makes the iterator throw, which fails the test.
  for (const auto& entry :
       fs::directory_iterator(fs::path(VELDOR_SOURCE_DIR) / "examples"))
    ExpectInvariants(ReadFile(entry.path().string()), entry.path().string());
}

TEST(LayoutInvariants, HoldForTheTokenCases) {
  nlohmann::json table = nlohmann::json::parse(
      ReadFile(std::string(VELDOR_SOURCE_DIR) + "/tests/token_cases.json"));
  for (const auto& c : table["cases"])
    ExpectInvariants(c["input"].get<std::string>(), c["name"].get<std::string>());
}

TEST(LayoutInvariants, HoldForTheRealPrograms) {
  const fs::path corpus =
      fs::path(VELDOR_SOURCE_DIR) / ".." / "shared" / "corpus";
  if (!fs::is_directory(corpus)) {
    const char* ci = std::getenv("CI");
    // The null check comes first because a std::string cannot be built from a null pointer. Only
    // the exact value `true` turns a missing corpus into a failure; otherwise the test is skipped.
    if (ci != nullptr && std::string(ci) == "true")
      FAIL() << "no program corpus at " << corpus;
    // Why, where ctest lists the reasons (tests/skip_notes.sh).
    if (const char* notes = std::getenv("VELDOR_SKIP_NOTES"))
      WriteFile(std::string(notes) + "/LayoutInvariants.HoldForTheRealPrograms",
                "no program corpus at " + corpus.string() + "\n");
    // Returns from the test, so the note has to be written before it, and the loop below runs only
    // where the directory exists.
    GTEST_SKIP() << "no program corpus at " << corpus;
  }
  for (const auto& entry : fs::directory_iterator(corpus))
    ExpectInvariants(ReadFile(entry.path().string()), entry.path().string());
}

TEST(LayoutInvariants, HoldForRandomPrograms) {
  // A fixed seed gives the same sequence of numbers on each run. The one generator is handed on
  // from program to program, so to get program 500 again, make those before it first.
  std::mt19937 rng(20261226);
  for (int i = 0; i < 3000; ++i) {
    // The second argument runs from 1 to 40 and starts over, so each value comes up 75 times in
    // the 3000 rounds.
    std::string program = RandomProgram(&rng, 1 + i % 40);
    ExpectInvariants(program, "random program " + std::to_string(i));
    // The checks in ExpectInvariants do not end the test, so this stops at the first program that
    // fails, after all three indentations were tried on it.
    if (HasFailure())
      break;
  }
}

}  // namespace
