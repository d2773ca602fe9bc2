// Formatting through the server's features: the edits, applied to the
// text, give what the formatter writes; they are few and small; a range
// formats the lines it touches alone; typing a line end or a closing
// word indents that line.
#include "lsp/formatting.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "format/layout.h"

namespace {

// Runs the formatting features on small texts and checks the edits they answer with, mostly by
// applying them and comparing the result with FormatText or a written-out text. Ask builds the
// document and request and calls the feature, Options and Typed make the parameters, and Applied
// plays the client. Where no edit is due, the tests expect an empty array.
const std::string kUri = "file:///p.txt";
const std::string kMain = "MAIN";

// A request about `text` with `params`; the client counts lines as the
// protocol does and said so.
json Ask(json (*feature)(const DocumentRequest&), const std::string& text,
         json params, LineEnds ends = LineEnds::kProtocol, bool known = true) {
  Document d;
  d.text = text;
  // The index and the client's options below get the same line-end rule, so positions are written
  // as that client counts them.
  d.lines = LineIndex(text, ends);
  ClientOptions client;
  client.line_ends = ends;
  client.line_ends_known = known;
  // The parameters were passed by value, so a caller can use its own again for the next request.
  params["textDocument"] = {{"uri", kUri}};
  DocumentRequest request{kUri, &d, kMain, client, params};
  return feature(request);
}

json Options(int tab_size = 2, bool spaces = true) {
  return {{"options", {{"tabSize", tab_size}, {"insertSpaces", spaces}}}};
}

// `text` with `edits` applied, from the last to the first.
std::string Applied(const std::string& text, const json& edits) {
  LineIndex lines(text);
  struct Edit {
    std::uint64_t from, to;
    std::string text;
  };
  std::vector<Edit> list;
  for (const json& e : edits)
    list.push_back({lines.OffsetOf(text, ReadPosition(e["range"]["start"]), Encoding::kUtf16),
                    lines.OffsetOf(text, ReadPosition(e["range"]["end"]), Encoding::kUtf16),
                    e["newText"]});
  // Edits may touch but not overlap: one may start at the very offset where the one before it
  // ends.
  for (std::size_t i = 1; i < list.size(); ++i)
    EXPECT_LE(list[i - 1].to, list[i].from) << "edits overlap or are out of order";
  std::string out = text;
  // Going backwards keeps the offsets of the edits still to come valid, since each replacement
  // moves only the text behind it.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    out.replace(it->from, it->to - it->from, it->text);
  return out;
}

TEST(Formatting, EditsMakeTheTextTheFormattersOwn) {
  std::mt19937 rng(7);
  // The string holds two spaces that are not layout, and the openers and closers come in random
  // order, so nesting is often unbalanced.
  const char* pieces[] = {"\\<<", "\\>>", "IF", "THEN", "END", "{", "}",
                          "x", "GLABEL A", "\"s  t\"", "@ c  ", "\xc3\xa9"};
  const char* spaces[] = {" ", "  ", "\n", "\n\n\n", "\t", "\r\n", "   \n  ",
                          "\r\n\r\n\r\n", "  \r\n \r\n\r\n  "};
  for (int i = 0; i < 300; ++i) {
    std::string text;
    for (int j = 0; j < 20; ++j) {
      text += pieces[rng() % 12];
      text += spaces[rng() % 9];
    }
    for (Indentation indentation : {Indentation{2, false}, Indentation{4, true}}) {
      // The protocol's insertSpaces is the opposite of the layout's tabs, hence the negation.
      json edits = Ask(Formatting, text, Options(indentation.width, !indentation.tabs));
      EXPECT_EQ(Applied(text, edits), FormatText(text, indentation)) << text;
    }
  }
}

TEST(Formatting, GivesTheSmallestEditsAndNoneForAFormattedText) {
  json edits = Ask(Formatting, "\\<<\n    1   2\n\\>>\n", Options());
  ASSERT_EQ(edits.size(), 2u) << edits.dump();
  // The indentation shrinks from four spaces to two. AddEdit skips the line end and two spaces
  // that both sides share, leaving characters 2 to 4 to delete.
  EXPECT_EQ(edits[0]["range"], json::parse(R"({"start":{"line":1,"character":2},"end":{"line":1,"character":4}})"));
  EXPECT_EQ(edits[0]["newText"], "");
  // Three spaces stand at characters 5 to 7 and one is to stay; the first is the shared head, so 6
  // to 8 goes.
  EXPECT_EQ(edits[1]["range"], json::parse(R"({"start":{"line":1,"character":6},"end":{"line":1,"character":8}})"));
  EXPECT_EQ(Ask(Formatting, "\\<<\n  1 2\n\\>>\n", Options()), json::array());
}

TEST(Formatting, GivesOneEditForTheStretchWhereThereWouldBeThousands) {
  std::string text = "\\<<\n";
  for (int i = 0; i < 3000; ++i)
    text += "1\n";
  text += "\\>>\n";
  json edits = Ask(Formatting, text, Options());
  // Each of the 3000 lines needs its own indentation, which is more than kMostEdits (2000), so
  // EditsJson merges them all.
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(Applied(text, edits), FormatText(text, {}));
  EXPECT_EQ(edits[0]["range"]["start"], json::parse(R"({"line":1,"character":0})"));
}

// EditSink splits a stretch at its line feeds, which puts a cut between a CR and its LF.
// WholeLineEnds must then join the edits that meet there or widen them, and this test fails if it
// does not.
TEST(Formatting, NeverCutsACrLfInTwo) {
  for (const std::string text :
       {"X\r\n\r\n\r\nY\r\n", "X  \r\n \r\n\r\n  Y\r\n", "\\<<\r\n\r\n\r\n1\r\n\\>>"}) {
    for (LineEnds ends : {LineEnds::kProtocol, LineEnds::kLineFeed}) {
      json edits = Ask(Formatting, text, Options(), ends);
      LineIndex lines(text, ends);
      for (const json& e : edits) {
        for (const char* end : {"start", "end"}) {
          LinePosition p = ReadPosition(e["range"][end]);
          std::uint64_t at = lines.OffsetOf(text, p, Encoding::kUtf16);
          EXPECT_FALSE(at > 0 && at < text.size() && text[at - 1] == '\r' && text[at] == '\n')
              << "an edit's " << end << " inside a CR LF of " << text;
          // The position names that offset and no other.
          EXPECT_EQ(lines.LineOf(at) == p.line, true) << e.dump();
        }
      }
      // Applied counts lines by the default rule even when the client used kLineFeed. That works
      // here because every CR in these texts has its LF, so both rules find the same lines.
      EXPECT_EQ(Applied(text, edits), FormatText(text, {})) << text;
    }
  }
}

TEST(Formatting, HonoursTabSizeAndInsertSpaces) {
  EXPECT_EQ(Applied("\\<<\n1\n\\>>\n", Ask(Formatting, "\\<<\n1\n\\>>\n", Options(4))),
            "\\<<\n    1\n\\>>\n");
  // With tabs one level is a single tab, whatever the tab size.
  EXPECT_EQ(Applied("\\<<\n1\n\\>>\n", Ask(Formatting, "\\<<\n1\n\\>>\n", Options(4, false))),
            "\\<<\n\t1\n\\>>\n");
}

TEST(Formatting, RefusesEditsBehindALoneReturnWhereLinesAreNotKnown) {
  json params = Options();
  Document d;
  // The edit that indents the 3 lies behind the lone CR, so its line number depends on a rule the
  // client has not stated.
  EXPECT_THROW(Ask(Formatting, "1\r2\n\\<<\n3\n", params, LineEnds::kProtocol, false),
               RequestError);
  // This text has a lone CR too but is already formatted; with no edit to place, there is nothing
  // to refuse.
  EXPECT_EQ(Ask(Formatting, "\\<<\n  3\n\\>>\n1\r2\n", params, LineEnds::kProtocol, false),
            json::array());
}

TEST(RangeFormatting, FormatsTheLinesTheRangeTouches) {
  const std::string text = "\\<<\n1   2\n3   4\n5   6\n\\>>\n";
  json params = Options();
  params["range"] = {{"start", {{"line", 2}, {"character", 3}}},
                     {"end", {{"line", 3}, {"character", 0}}}};
  EXPECT_EQ(Applied(text, Ask(RangeFormatting, text, params)),
            "\\<<\n1   2\n  3 4\n5   6\n\\>>\n");
  params["range"]["end"] = {{"line", 3}, {"character", 1}};
  EXPECT_EQ(Applied(text, Ask(RangeFormatting, text, params)),
            "\\<<\n1   2\n  3 4\n  5 6\n\\>>\n");
}

// onTypeFormatting at `line`:`character` after `ch` was typed.
json Typed(const std::string& text, int line, int character, const char* ch) {
  json params = Options();
  params["position"] = {{"line", line}, {"character", character}};
  params["ch"] = ch;
  return Ask(OnTypeFormatting, text, params);
}

TEST(OnTypeFormatting, IndentsANewLineByItsNesting) {
  const std::string text = "\\<<\n  IF x THEN\n\n\\>>\n";
  EXPECT_EQ(Applied(text, Typed(text, 2, 0, "\n")), "\\<<\n  IF x THEN\n    \n\\>>\n");
  const std::string indented = "\\<<\n  IF x THEN\n  \n\\>>\n";
  // The two spaces already there are kept and only the missing two are added.
  EXPECT_EQ(Applied(indented, Typed(indented, 2, 2, "\n")),
            "\\<<\n  IF x THEN\n    \n\\>>\n");
  const std::string in_string = "\\<<\n\"a\n\n\"\\>>\n";
  EXPECT_EQ(Typed(in_string, 2, 0, "\n"), json::array()) << "inside a string";
}

TEST(OnTypeFormatting, PutsAClosingWordAtItsOpenersLevel) {
  const std::string text = "\\<<\n  IF x THEN\n    1\n    END\n\\>>\n";
  // END fills characters 4 to 6, so the cursor at 7 stands right behind the line's first word, as
  // OnTypeFormatting requires.
  EXPECT_EQ(Applied(text, Typed(text, 3, 7, "D")),
            "\\<<\n  IF x THEN\n    1\n  END\n\\>>\n");
  const std::string send = "\\<<\n  IF x THEN\n    SEND\n";
  // The typed D ends the line's first word here as well, but SEND is compared whole and is not in
  // the list.
  EXPECT_EQ(Typed(send, 2, 8, "D"), json::array()) << "no closing word";
  const std::string later = "\\<<\n  IF x THEN\n    1 END\n";
  // The first word of this line is 1, which ends at character 5 and not at the cursor, so the END
  // behind it does not count.
  EXPECT_EQ(Typed(later, 2, 9, "D"), json::array()) << "not the line's first";
}

}  // namespace
