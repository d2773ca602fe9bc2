// The program model and the reader's positions, on programs in memory.
#include "language/program.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "language/keyword.h"

namespace {

// The model of `text` with everything kept.
Program Whole(const std::string& text, const std::string& main = "MAIN") {
  MemorySource source(text);
  Program program;
  EXPECT_EQ(ReadProgram(&source, main, ModelDetail::kWhole, &program),
            ReadStatus::kEnded);
  return program;
}

// The findings of `text` as "LINE:COLUMN kind" lines, sorted as a report
// sorts them, for the model kept whole or for findings alone.
std::vector<std::string> FindingsOf(const std::string& text,
                                    ModelDetail detail) {
  MemorySource source(text);
  Program program;
  EXPECT_EQ(ReadProgram(&source, "MAIN", detail, &program),
            ReadStatus::kEnded);
  SortByPosition(&program.findings);
  std::vector<std::string> lines;
  for (const Finding& f : program.findings)
    lines.push_back(std::to_string(f.at.line) + ":" +
                    std::to_string(f.at.column) + " " + InfoOf(f.kind).name);
  return lines;
}

// The source bytes a span covers.
std::string Covered(const std::string& text, Span span) {
  return text.substr(span.start.offset, span.end - span.start.offset);
}

TEST(Program, KeepsLabelsJumpsAndDelimitersWithTheirSpans) {
  const std::string text =
      "\\<< 1\r\n  GLABEL LOOP\r\n N GOTOGL LOOP\n \\<< GLABEL IN \\>> \\>>";
  Program p = Whole(text);
  ASSERT_EQ(p.labels.size(), 2u);
  EXPECT_EQ(p.labels[0].name, "LOOP");
  EXPECT_EQ(Covered(text, p.labels[0].keyword), "GLABEL");
  EXPECT_EQ(Covered(text, p.labels[0].name_span), "LOOP");
  EXPECT_EQ(p.labels[0].name_span.start.line, 2u);
  EXPECT_EQ(p.labels[0].name_span.start.column, 10u);
  EXPECT_EQ(p.labels[0].depth, 1);
  EXPECT_EQ(p.labels[1].depth, 2);
  ASSERT_EQ(p.jumps.size(), 1u);
  EXPECT_EQ(p.jumps[0].name, "LOOP");
  EXPECT_EQ(Covered(text, p.jumps[0].name_span), "LOOP");
  EXPECT_EQ(p.jumps[0].name_span.start.line, 3u);
  ASSERT_EQ(p.delimiters.size(), 4u);
  EXPECT_EQ(p.delimiters[1].step, 1);
  EXPECT_EQ(Covered(text, p.delimiters[1].span()), "\\<<");
  EXPECT_EQ(p.delimiters[1].line, 4u);
  EXPECT_EQ(p.delimiters[1].column, 2u);
  EXPECT_EQ(p.delimiters[3].step, -1);
}

// Each segment is stored under its name and covers the source from its
// label's keyword to the next label's.
TEST(Program, CutsTheSourceIntoTheSegmentsTheCalculatorStores) {
  const std::string text = "\\<< 1 GLABEL A 2 GLABEL B 3 \\>>";
  Program p = Whole(text, "START");
  ASSERT_EQ(p.segments.size(), 3u);
  EXPECT_EQ(p.segments[0].name, "START");
  EXPECT_EQ(p.segments[0].label, -1);
  EXPECT_EQ(Covered(text, {p.segments[0].start, p.segments[0].end}),
            "\\<< 1 ");
  EXPECT_EQ(p.segments[1].name, "A");
  EXPECT_EQ(p.segments[1].label, 0);
  EXPECT_EQ(Covered(text, {p.segments[1].start, p.segments[1].end}),
            "GLABEL A 2 ");
  EXPECT_EQ(Covered(text, {p.segments[2].start, p.segments[2].end}),
            "GLABEL B 3 \\>>");
  EXPECT_EQ(Whole("").segments.size(), 1u);
}

// A token's span runs from its first byte to behind its last, carriage
// returns inside it included and the one behind it not.
// Of two labels of one name, the calculator keeps the later one's
// segment, stored last; names are compared byte for byte.
TEST(Program, TheLaterDefinitionIsTheOneKept) {
  Program p = Whole("\\<< GLABEL A GLABEL a GLABEL A GLABEL B \\>>");
  ASSERT_EQ(p.labels.size(), 4u);
  EXPECT_EQ(KeptLabel(p, "A"), &p.labels[2]);
  EXPECT_EQ(KeptLabel(p, "a"), &p.labels[1]);
  EXPECT_EQ(KeptLabel(p, "C"), nullptr);
  EXPECT_EQ(KeptSegments(p),
            (std::vector<bool>{true, false, true, true, true}));
  // A label named as the main function is stored after it, and kept.
  Program q = Whole("\\<< GLABEL A GLABEL MAIN GLABEL A \\>>");
  EXPECT_EQ(KeptSegments(q), (std::vector<bool>{false, false, true, true}));
}

TEST(Program, SpansCoverTheWholeToken) {
  const struct {
    std::string text;
    std::string covered;
  } cases[] = {
      {"GOTOGL AB\r\n", "AB"},
      {"GOTOGL A\rB ", "A\rB"},
      {"GOTOGL \r\rAB", "AB"},
      {"GOTOGL \"A B\"C D", "\"A B\"C"},
      {"GOTOGL \"A\r\nB\"", "\"A\r\nB\""},
      {"GOTOGL " + std::string(70000, ' ') + "AB\r", "AB"},
  };
  for (const auto& c : cases) {
    Program p = Whole(c.text);
    ASSERT_EQ(p.jumps.size(), 1u) << c.text;
    EXPECT_EQ(Covered(c.text, p.jumps[0].name_span), c.covered) << c.text;
  }
}

// Whether the model is kept whole or for its findings alone, the findings
// are the same.
TEST(Program, FindsTheSameWhateverIsKept) {
  const std::string programs[] = {
      "\\<< GOTOGL X GLABEL X GOTOGL Y GOTOGL Y \\>>",
      "GLABEL MAIN \\<< \\<< GLABEL A GLABEL A \\>> \\>> \\>>",
      "\xEF\xBB\xBF\\<< \"open GOTOGL",
      "\\<< 1 \x1a GOTOGL Z",
      "\\<< GOTOGL",
  };
  for (const std::string& text : programs)
    EXPECT_EQ(FindingsOf(text, ModelDetail::kWhole),
              FindingsOf(text, ModelDetail::kFindingsOnly))
        << text;
  EXPECT_EQ(FindingsOf(programs[0], ModelDetail::kWhole),
            std::vector<std::string>({"1:30 undefined-label",
                                      "1:39 undefined-label"}));
}

// A carriage return outside strings between two bytes of a token joins
// its words: one finding a token, wherever the reader's blocks cut it,
// and none for one in a string, beside whitespace or before a line feed.
TEST(Program, FindsTheWordsACarriageReturnAloneJoinedWhereverTheBlocksCut) {
  const std::string pad(VELDOR_BLOCK_SIZE - 2, ' ');
  const std::string at = std::to_string(pad.size() + 1) + " joined-by-cr";
  const struct {
    std::string text;
    std::vector<std::string> findings;
  } cases[] = {
      {"A\rB C\r\rD\"x\"\rE \"y\"\rF",
       {"1:1 joined-by-cr", "1:5 joined-by-cr", "1:15 joined-by-cr"}},
      {"\rA B\r C\r\nD \"x\ry\" E\r\r\nF \"\r\" G\r", {}},
      {pad + "A\rB", {"1:" + at}},
      {pad + "AB\rC", {"1:" + at}},
      {pad + "\"\ry\"\rZ", {"1:" + at}},
      {pad + "AB\r C", {}},
      {pad + "\"\ry\" Z", {}},
      {pad.substr(1) + "AB\r\nC", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindingsOf(c.text, ModelDetail::kWhole), c.findings) << c.text;
    EXPECT_EQ(FindingsOf(c.text, ModelDetail::kFindingsOnly), c.findings)
        << c.text;
  }
}

// A reader holds all it knows: two read side by side, token by token,
// each as if alone.
TEST(TokenReader, TwoReadersSideBySideDoNotMeet) {
  const std::string a = "\\<< \"A B\" @ c\n GLABEL X \\>>";
  const std::string b = std::string(70000, 'B') + " \"open";
  MemorySource source_a(a), source_b(b);
  TokenReader reader_a(&source_a), reader_b(&source_b);
  std::vector<std::string> tokens_a, tokens_b;
  bool more_a = true, more_b = true;
  while (more_a || more_b) {
    if ((more_a = more_a && reader_a.Next()))
      tokens_a.emplace_back(reader_a.token());
    if ((more_b = more_b && reader_b.Next()))
      tokens_b.emplace_back(reader_b.token());
  }
  EXPECT_EQ(tokens_a, std::vector<std::string>(
                          {"\\<<", "\"A B\"", "GLABEL", "X", "\\>>"}));
  EXPECT_EQ(tokens_b,
            std::vector<std::string>({std::string(70000, 'B'), "\"open"}));
  EXPECT_FALSE(reader_a.EndedInsideString());
  EXPECT_TRUE(reader_b.EndedInsideString());
}

// Asked for, comments come as tokens of their own, with their spans, so
// that an editor colours them where the converter drops them.
TEST(TokenReader, HandsOutCommentsWhenAsked) {
  const std::string text = "A @ one\r\nB\t@two\n@ three";
  MemorySource source(text);
  TokenReader reader(&source, ReaderOptions{true, true});
  std::vector<std::string> seen;
  while (reader.Next())
    seen.push_back((reader.IsComment() ? "comment " : "token ") +
                   text.substr(reader.start().offset,
                               reader.end_offset() - reader.start().offset));
  EXPECT_EQ(seen, std::vector<std::string>({"token A", "comment @ one",
                                            "token B", "comment @two",
                                            "comment @ three"}));
}

// Every class a token can have by itself.
TEST(ClassOf, SortsATokenAsTheConverterDoes) {
  const struct {
    const char* token;
    TokenClass cls;
  } cases[] = {
      {"glabel", TokenClass::kLabelKeyword},
      {"GLABEL\"x\"", TokenClass::kLabelKeyword},
      {"GOTOGL", TokenClass::kJumpKeyword},
      {"\\<<", TokenClass::kOpening},
      {"\\<<\"x\"", TokenClass::kOpening},
      {"\\>>X", TokenClass::kClosing},
      {"\"A B\"", TokenClass::kString},
      {"x\"y\"", TokenClass::kString},
      {"12", TokenClass::kOther},
      {"\\->", TokenClass::kOther},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClassOf(c.token), c.cls) << c.token;
}

}  // namespace

namespace {

// Names as the checker shows them, every byte outside 20-7E hex, and as
// an editor shows them: characters where the bytes are valid UTF-8,
// bytes where they are not or make a control character.
TEST(Shown, TheCheckerShowsBytesAndAnEditorCharacters) {
  struct Case {
    std::string name, checker, editor;
  };
  const std::vector<Case> cases = {
      {"LOOP", "LOOP", "LOOP"},
      {"\xCE\xA9" "1", "\\xCE\\xA91", "\xCE\xA9" "1"},
      {"\xF0\x9F\x98\x80", "\\xF0\\x9F\\x98\\x80", "\xF0\x9F\x98\x80"},
      {"a\x01\x7F", "a\\x01\\x7F", "a\\x01\\x7F"},
      {"\xC2\x85", "\\xC2\\x85", "\\xC2\\x85"},  // a C1 control
      {"\xFF" "A", "\\xFFA", "\\xFFA"},
      {"\xCE", "\\xCE", "\\xCE"},              // cut short
      {"\xC0\xAF", "\\xC0\\xAF", "\\xC0\\xAF"},  // overlong
      {"\xED\xA0\x80", "\\xED\\xA0\\x80", "\\xED\\xA0\\x80"},  // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "\\xF4\\x90\\x80\\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(c.name), c.checker) << c.checker;
    EXPECT_EQ(ShownText(c.name), c.editor) << c.checker;
  }
}

// Bounded, the model keeps the first findings in the order of position,
// even those the reading makes last, and counts the others.
TEST(ProgramModel, AtMostTheFindingsAskedForAreKept) {
  std::string text = "GOTOGL \xCE\xA9";
  for (int i = 0; i < 50; ++i)
    text += " \\>>";
  MemorySource source(text);
  Program program;
  ModelOptions options;
  options.max_findings = 7;
  options.utf8_names = true;
  ASSERT_EQ(ReadProgram(&source, "MAIN", ModelDetail::kWhole, &program, options),
            ReadStatus::kEnded);
  ASSERT_EQ(program.findings.size(), 7u);
  EXPECT_EQ(program.findings_left_out, 44u);
  EXPECT_EQ(program.findings[0].kind, FindingKind::kUndefinedLabel);
  EXPECT_EQ(program.findings[0].text.substr(0, 12), "no label \xCE\xA9 ");
  for (std::size_t i = 1; i < 7; ++i)
    EXPECT_EQ(program.findings[i].at.offset, 10 + 4 * (i - 1)) << i;
}

}  // namespace
