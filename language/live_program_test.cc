// The model followed through edits is the model of the edited text read
// whole: random programs, random edits, every field compared.
#include "language/live_program.h"

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A position and a span as text, for the comparisons below.
std::string Shown(const Position& p) {
  return std::to_string(p.line) + ":" + std::to_string(p.column) + "@" +
         std::to_string(p.offset);
}
std::string Shown(const Span& s) { return Shown(s.start) + "-" + std::to_string(s.end); }

// Every field of `program`, one entry a line: two models are the same
// when these are.
std::string Described(const Program& program) {
  std::ostringstream out;
  for (const Label& l : program.labels)
    out << "label " << l.name << " " << Shown(l.keyword) << " " << Shown(l.name_span)
        << " depth " << l.depth << "\n";
  for (const Jump& j : program.jumps)
    out << "jump " << j.name << " " << Shown(j.keyword) << " " << Shown(j.name_span) << "\n";
  for (const Delimiter& d : program.delimiters)
    out << "delimiter " << Shown(d.span()) << " step " << d.step << "\n";
  for (const Segment& s : program.segments)
    out << "segment " << s.name << " " << s.label << " " << Shown(s.start) << "-" << s.end
        << "\n";
  for (const Finding& f : program.findings)
    out << "finding " << static_cast<int>(f.kind) << " " << Shown(f.at) << "-" << f.end
        << " " << f.text << "\n";
  out << "premature end " << program.premature_end << "\n";
  return out.str();
}

// The model of `text` read whole, its findings sorted by position.
std::string ReadWhole(const std::string& text, const std::string& main_name) {
  Program program;
  MemorySource source(text);
  ReadProgram(&source, main_name, ModelDetail::kWhole, &program);
  SortByPosition(&program.findings);
  return Described(program);
}

// Pieces of programs where the reading has something to tell: keywords
// and names, delimiters, strings and comments over lines, line ends of
// every kind, a Ctrl-Z, a byte-order mark and pasted characters.
const char* const kPieces[] = {
    "\\<<", "\\>>", "\\<<", "\\>>", "GLABEL", "GOTOGL", "GLABEL", "GOTOGL",
    "glabel", "A", "B", "A", "MAIN", "x", "1", "\"", "\"s \\>> t\"", "@ c \\<<",
    "\r", "\n", "\r\n", "\n", " ", " ", "\t", "\x1A", "\xEF\xBB\xBF",
    "\xC2\xA0", "\xC2\xAB", "\\<<x", "GLABEL\"q\"",
};

// Some pieces, most of them apart.
std::string SomeText(std::mt19937* random, int most) {
  std::string text;
  int n = static_cast<int>((*random)() % static_cast<unsigned>(most + 1));
  for (int i = 0; i < n; ++i) {
    text += kPieces[(*random)() % (sizeof kPieces / sizeof kPieces[0])];
    if ((*random)() % 4 != 0)
      text += (*random)() % 5 == 0 ? "\r\n" : " ";
  }
  return text;
}

TEST(LiveProgram, EditsThatChangeWhatStandsBeforeOrBehindTheReadingAgain) {
  struct Case {
    const char* title;
    const char* text;
    std::uint64_t start, end;
    const char* inserted;
  };
  const Case cases[] = {
      {"a byte-order mark before the first delimiter", "\t \\<<x\r\n\\<< A", 2, 4,
       "\xEF\xBB\xBF "},
      {"the token before the first delimiter gone", "x \\<< \xEF\xBB\xBF\\<<", 0, 2, ""},
      {"a delimiter ahead of the labels", "\\<< GLABEL A \\>> GLABEL B", 0, 0,
       "\\<< "},
      {"a string opened before a delimiter", "\\<< x \\>> \\<< \\>>", 6, 6, "\""},
      {"a Ctrl-Z taken away", "\\<< \x1A GOTOGL A \\>>", 4, 5, ""},
      {"a label defined again ahead", "GLABEL A x GLABEL A", 0, 0, "GLABEL A "},
      {"all behind the last delimiter gone", "x \\<< y", 3, 8, ""},
  };
  for (const Case& c : cases) {
    LiveProgram live;
    std::string text = c.text;
    live.Read(text, "MAIN");
    text.replace(c.start, c.end - c.start, c.inserted);
    if (!live.Edit(text, c.start, c.end, std::string(c.inserted).size()))
      live.Read(text, "MAIN");
    EXPECT_EQ(Described(live.program()), ReadWhole(text, "MAIN")) << c.title;
  }
}

// A model bound to a few findings is followed only while it holds all it
// has: an edit that makes more is not followed, and a model whose findings
// were cut at its reading is not either. Names are shown as the options say.
TEST(LiveProgram, IsFollowedOnlyWhileItKeepsEveryFinding) {
  ModelOptions options;
  options.max_findings = 2;
  options.utf8_names = true;
  std::string text = "\\<< GOTOGL \xCE\xA9" "1 \\>>";
  LiveProgram live;
  live.Read(text, "MAIN", options);
  ASSERT_EQ(live.program().findings.size(), 1u);
  EXPECT_EQ(live.program().findings[0].text.substr(0, 13), "no label \xCE\xA9" "1 ");
  // One more undefined jump: two, as many as are kept.
  text.insert(3, " GOTOGL B");
  EXPECT_TRUE(live.Edit(text, 3, 3, 9));
  EXPECT_EQ(live.program().findings.size(), 2u);
  // A third is more than are kept.
  text.insert(3, " GOTOGL C");
  EXPECT_FALSE(live.Edit(text, 3, 3, 9));
  // Read whole, the first two are kept and the third counted.
  live.Read(text, "MAIN", options);
  EXPECT_EQ(live.program().findings.size(), 2u);
  EXPECT_EQ(live.program().findings_left_out, 1u);
  EXPECT_FALSE(live.Edit(text, 0, 0, 0));
}

TEST(LiveProgram, EditsGiveTheModelOfTheTextReadWhole) {
  std::mt19937 random(2024);
  int followed = 0;
  int edits = 0;
  for (int round = 0; round < 400; ++round) {
    std::string text = SomeText(&random, round % 2 == 0 ? 60 : 250);
    const std::string main_name = round % 3 == 0 ? "A" : "MAIN";
    LiveProgram live;
    live.Read(text, main_name);
    ASSERT_EQ(Described(live.program()), ReadWhole(text, main_name)) << text;
    for (int step = 0; step < 30; ++step) {
      std::uint64_t start = random() % (text.size() + 1);
      std::uint64_t end = std::min<std::uint64_t>(text.size(), start + random() % 9);
      std::string inserted = SomeText(&random, 3);
      if (random() % 3 == 0)  // a keystroke
        inserted = std::string(1, "x \n\"\\@"[random() % 6]);
      std::string before = text;
      text.replace(start, end - start, inserted);
      ++edits;
      if (live.Edit(text, start, end, inserted.size()))
        ++followed;
      else
        live.Read(text, main_name);
      ASSERT_EQ(Described(live.program()), ReadWhole(text, main_name))
          << "round " << round << " step " << step << ": [" << start << ", " << end
          << ") of\n" << before << "\nreplaced by\n" << inserted;
    }
  }
  // The edits were followed, not read whole again.
  EXPECT_GT(followed, edits * 9 / 10);
}

}  // namespace
