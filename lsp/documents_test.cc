// Full and incremental changes of an open document.
#include "lsp/documents.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "language/byte_source.h"

namespace {

// Checks that what a Document keeps between changes equals what its text gives when read from
// scratch. Each test loads a text with a whole change, then sends ranges built by this helper
// through ApplyChange. The kept line index is compared with a fresh LineIndex, the resulting text
// with one edited at offsets counted from the start, and the program model with a fresh
// ReadProgram. The random tests use fixed seeds, so a failing round and step come back on the next
// run.
TextChange Replace(LinePosition start, LinePosition end, std::string text) {
  TextChange change;
  change.whole = false;
  change.start = start;
  change.end = end;
  change.text = std::move(text);
  return change;
}

TEST(OpenDocuments, ChangesApplyOneAfterAnotherAtTheirPositions) {
  Document d;
  TextChange whole;
  whole.text = "\\<< GOTOGL X\r\n\xF0\x9F\x98\x80 GLABEL Y \\>>";
  ApplyChange(&d, whole, Encoding::kUtf16);
  // Behind the emoji (two UTF-16 units), then on the line the first
  // change made.
  ApplyChange(&d, Replace({1, 10}, {1, 11}, "X"), Encoding::kUtf16);
  ApplyChange(&d, Replace({0, 0}, {0, 0}, "@ top\n"), Encoding::kUtf16);
  // The emoji takes units 0 and 1 and the space unit 2, so character 3 is the G of GLABEL.
  // ApplyChange raises the earlier end to the start: nothing is removed and the ! goes in before
  // the G.
  ApplyChange(&d, Replace({2, 3}, {2, 2}, "!"), Encoding::kUtf16);  // end before start
  EXPECT_EQ(d.text, "@ top\n\\<< GOTOGL X\r\n\xF0\x9F\x98\x80 !GLABEL X \\>>");
  // In bytes where the client counts them so.
  ApplyChange(&d, Replace({2, 5}, {2, 6}, ""), Encoding::kUtf8);
  // In UTF-8 the emoji is four bytes and the space the fifth, so the ! stood at byte 5; in UTF-16
  // units it was at 3.
  EXPECT_EQ(d.text, "@ top\n\\<< GOTOGL X\r\n\xF0\x9F\x98\x80 GLABEL X \\>>");
  EXPECT_EQ(d.lines.lines(), 3u);
}

TEST(OpenDocuments, TheModelIsReadAgainAfterAChangeOfTextOrName) {
  Document d;
  TextChange whole;
  whole.text = "\\<< GOTOGL START \\>>";
  ApplyChange(&d, whole, Encoding::kUtf16);
  // Under MAIN the jump to START is the one finding. Asking under START differs from program_main,
  // so ProgramOf reads the unchanged text again and the finding goes.
  EXPECT_EQ(ProgramOf(&d, "MAIN").findings.size(), 1u);
  EXPECT_EQ(ProgramOf(&d, "START").findings.size(), 0u);
  // START fills characters 11 to 15. The main name stays the same here, so only the change itself
  // can bring the finding back, through Edit or, where that returns false, through a whole
  // reading.
  ApplyChange(&d, Replace({0, 11}, {0, 16}, "NOWHERE"), Encoding::kUtf16);
  EXPECT_EQ(ProgramOf(&d, "START").findings.size(), 1u);
}

// Whether the document's line index is the one its text gives when made
// afresh.
::testing::AssertionResult LinesMatchText(const Document& d) {
  // Made with the document's own line-end rule; under another rule the two could differ though
  // nothing went wrong.
  LineIndex fresh(d.text, d.lines.ends());
  if (fresh.first_lone_return() != d.lines.first_lone_return())
    return ::testing::AssertionFailure()
           << "first lone CR kept at " << d.lines.first_lone_return()
           << ", at " << fresh.first_lone_return() << " in the text";
  // Compared before the starts, because the loop below asks both indexes for every line the fresh
  // one has.
  if (fresh.lines() != d.lines.lines())
    return ::testing::AssertionFailure()
           << d.lines.lines() << " lines kept, " << fresh.lines() << " in the text";
  for (std::uint64_t line = 0; line < fresh.lines(); ++line) {
    if (fresh.Start(line) != d.lines.Start(line))
      return ::testing::AssertionFailure()
             << "line " << line << " kept at " << d.lines.Start(line)
             << ", at " << fresh.Start(line) << " in the text";
  }
  return ::testing::AssertionSuccess();
}

TEST(OpenDocuments, LinesFollowChangesThatJoinOrPartLineEnds) {
  struct Case {
    const char* text;
    LinePosition start;
    LinePosition end;
    const char* inserted;
    const char* result;
  };
  const Case cases[] = {
      {"a\rb\nc", {0, 1}, {1, 1}, "", "a\nc"},         // CR and LF joined
      {"a\r\nb", {0, 1}, {0, 1}, "x", "ax\r\nb"},     // before a CR LF
      {"a\rb", {1, 0}, {1, 0}, "\n", "a\r\nb"},       // an LF behind a CR
      {"a\nb", {0, 1}, {0, 1}, "\r", "a\r\nb"},       // a CR before an LF
      {"a\r\nb", {0, 1}, {0, 1}, "\r", "a\r\r\nb"}, // a CR more
      {"a\r\nb\nc", {1, 0}, {2, 0}, "\n\r", "a\r\n\n\rc"},
      {"\r\n\r\n", {0, 0}, {2, 0}, "", ""},
      {"ab", {0, 2}, {0, 2}, "\r", "ab\r"},          // a line end at the end
      {"ab\r", {1, 0}, {1, 0}, "\n", "ab\r\n"},
      {"a\r\nb", {0, 1}, {1, 0}, "\rx\n", "a\rx\nb"},  // CR LF parted
  };
  for (const Case& c : cases) {
    Document d;
    TextChange whole;
    whole.text = c.text;
    ApplyChange(&d, whole, Encoding::kUtf16);
    // Only this second change goes through LineIndex::Replace; the whole change before it builds
    // the index anew.
    ApplyChange(&d, Replace(c.start, c.end, c.inserted), Encoding::kUtf16);
    EXPECT_EQ(d.text, c.result);
    EXPECT_TRUE(LinesMatchText(d)) << c.result;
  }
}

TEST(OpenDocuments, LinesFollowRandomChangesAsIfMadeAfresh) {
  std::mt19937 random(7);
  const char kBytes[] = {'a', '\r', '\n', ' '};
  auto some_bytes = [&](int most) {
    std::string s;
    int n = static_cast<int>(random() % static_cast<unsigned>(most + 1));
    for (int i = 0; i < n; ++i)
      s += kBytes[random() % 4];
    return s;
  };
  for (int round = 0; round < 400; ++round) {
    // Lines as the protocol counts them, and by line feeds alone.
    Document d;
    // Has to come before the whole change: ApplyChange gives the new index the ends of the one it
    // replaces, so odd rounds count by line feeds alone through all their steps.
    if (round % 2 == 1)
      d.lines = LineIndex("", LineEnds::kLineFeed);
    TextChange whole;
    whole.text = some_bytes(30);
    ApplyChange(&d, whole, Encoding::kUtf8);
    for (int step = 0; step < 20; ++step) {
      // The line may be one past the last and the character past the line's end, and on one line
      // the end may stand before the start, so positions outside the text are tried too.
      LinePosition start{random() % (d.lines.lines() + 1), random() % 6};
      LinePosition end{start.line + random() % 3, random() % 6};
      ApplyChange(&d, Replace(start, end, some_bytes(4)), Encoding::kUtf8);
      // Stops the test at the first mismatch, since later steps would build on an index already
      // wrong.
      ASSERT_TRUE(LinesMatchText(d)) << round << "." << step;
    }
  }
}

TEST(OpenDocuments, PositionsCountedOnFromTheLastChangeGiveTheSameOffsets) {
  // Changes mostly one behind the other on few lines, as a client sends
  // many at once, in UTF-16 over characters of every size.
  std::mt19937 random(3);
  const char* const bytes[] = {"a", "\r", "\n", "\xC3\xA9", "\xF0\x9F\x98\x80", " "};
  auto some = [&](int most) {
    std::string s;
    int n = static_cast<int>(random() % static_cast<unsigned>(most + 1));
    for (int i = 0; i < n; ++i)
      s += bytes[random() % 6];
    return s;
  };
  for (int round = 0; round < 200; ++round) {
    Document d;
    TextChange whole;
    whole.text = some(40);
    ApplyChange(&d, whole, Encoding::kUtf16);
    // A second copy of the text, edited below without ApplyChange, so that a wrong offset there
    // shows as a difference.
    std::string expected = d.text;
    LinePosition at{0, 0};
    for (int step = 0; step < 30; ++step) {
      // One step in four jumps anywhere in the first lines, also backwards; the others move on 0
      // to 3 units from the last start, where counting on from change_place matters.
      if (random() % 4 == 0)
        at = {random() % 4, random() % 10};
      else
        at.character += random() % 4;
      LinePosition end{at.line + (random() % 5 == 0 ? 1 : 0), at.character + random() % 3};
      TextChange change = Replace(at, end, some(3));
      // This index gets no remembered place, so its offsets do not depend on the changes before.
      LineIndex fresh(expected);
      std::uint64_t from = fresh.OffsetOf(expected, at, Encoding::kUtf16);
      // Repeats the rule of ApplyChange that an end before the start counts as the start; without
      // it the length below would wrap around.
      std::uint64_t to =
          std::max(from, fresh.OffsetOf(expected, end, Encoding::kUtf16));
      expected.replace(from, to - from, change.text);
      ApplyChange(&d, change, Encoding::kUtf16);
      ASSERT_EQ(d.text, expected) << round << "." << step;
    }
  }
}

// The findings of `program` and where its labels, jumps and delimiters
// stand, as text: the same for two models of one text.
std::string Summary(const Program& program) {
  // Entries are written in the order the model holds them, so two models with the same findings in
  // a different order do not match.
  std::string out;
  for (const Finding& f : program.findings)
    out += "finding " + std::to_string(static_cast<int>(f.kind)) + " " +
           std::to_string(f.at.line) + ":" + std::to_string(f.at.column) + "@" +
           std::to_string(f.at.offset) + "-" + std::to_string(f.end) + " " + f.text + "\n";
  for (const Label& l : program.labels)
    out += "label " + l.name + " " + std::to_string(l.name_span.start.offset) + " " +
           std::to_string(l.depth) + "\n";
  for (const Jump& j : program.jumps)
    out += "jump " + j.name + " " + std::to_string(j.name_span.start.offset) + "\n";
  for (const Delimiter& d : program.delimiters)
    out += "delimiter " + std::to_string(d.offset) + " " +
           std::to_string(d.step) + "\n";
  for (const Segment& g : program.segments)
    out += "segment " + g.name + " " + std::to_string(g.start.offset) + "-" +
           std::to_string(g.end) + "\n";
  return out;
}

TEST(OpenDocuments, TheModelFollowsChangesAsIfReadAfresh) {
  std::mt19937 random(11);
  // The piece with a quote opens a string and does not close it, so one small insertion can change
  // how all the text behind it reads.
  const char* const pieces[] = {"\\<<", "\\>>", "GLABEL A", "GOTOGL A", "GOTOGL B",
                                "GLABEL B", "\"s\r\nt", "@ c", "\r\n", "\n", "\r",
                                " ", "x", "\xF0\x9F\x98\x80", "\xC2\xA0"};
  auto some = [&](int most) {
    std::string s;
    int n = static_cast<int>(random() % static_cast<unsigned>(most + 1));
    // About one piece in three gets no space after it and may run into the next, as x and GLABEL A
    // do in xGLABEL A.
    for (int i = 0; i < n; ++i)
      s += std::string(pieces[random() % 15]) + (random() % 3 ? " " : "");
    return s;
  };
  for (int round = 0; round < 100; ++round) {
    Document d;
    TextChange whole;
    whole.text = some(80);
    ApplyChange(&d, whole, Encoding::kUtf16);
    // Makes the model before the first change. ApplyChange calls Edit only where a model exists,
    // so without this the first step would compare two whole readings.
    ProgramOf(&d, "MAIN");
    for (int step = 0; step < 20; ++step) {
      LinePosition start{random() % (d.lines.lines() + 1), random() % 12};
      LinePosition end{start.line + random() % 2, random() % 12};
      ApplyChange(&d, Replace(start, end, some(2)), Encoding::kUtf16);
      // Read as the server reads it, names shown as their characters.
      Program fresh;
      MemorySource source(d.text);
      ModelOptions options;
      options.utf8_names = true;
      ReadProgram(&source, "MAIN", ModelDetail::kWhole, &fresh, options);
      // Only the fresh findings are sorted here; those from ProgramOf must already stand in order
      // of position.
      SortByPosition(&fresh.findings);
      ASSERT_EQ(Summary(ProgramOf(&d, "MAIN")), Summary(fresh))
          << round << "." << step << "\n" << d.text;
    }
  }
}

}  // namespace
