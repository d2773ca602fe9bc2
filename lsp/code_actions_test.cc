// Every quick fix holds to what it says, over many programs made at
// random: applied to its text, its finding is gone, no finding appears
// that the fix does not bring, and the tokens the converter reads change
// only as the fix says.
#include "lsp/code_actions.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "language/program.h"
#include "language/token_roles.h"

namespace {

const std::string kUri = "file:///p.txt";
const std::string kMain = "MAIN";

// How a fix may change the tokens the converter reads.
enum class TokenChange {
  // The old tokens, then one \>> for each program the finding counts.
  kClosersAdded,
  // The finding's token replaced by what its bytes, edited, read as: a
  // comment that begins in them runs on to the end of its line.
  kTokenReadAgain,
};

// What the fix of one kind must do. `replaces` lists what each edit may
// replace with what (empty: any edit within the token). `may_follow`
// lists the kinds of finding the new tokens may bring with them, where a
// keyword, a delimiter or a comment freed is read as one.
struct FixRule {
  FindingKind kind;
  TokenChange change;
  std::vector<std::pair<std::string, std::string>> replaces;
  std::vector<FindingKind> may_follow;
};

// What a token read anew in pieces may bring: a keyword, a delimiter or
// a comment freed changes the program's structure.
const std::vector<FindingKind> kStructure = {
    FindingKind::kUndefinedLabel, FindingKind::kDuplicateLabel,
    FindingKind::kLabelIsMain,    FindingKind::kNotTopLevel,
    FindingKind::kExtraClose,     FindingKind::kUnclosed,
    FindingKind::kUnclosedString, FindingKind::kPrematureEnd,
    FindingKind::kPastedGlyph,
    // A comment freed takes a " out of the text: a string ends elsewhere,
    // and what it held is read as tokens.
    FindingKind::kNoBreakSpace,
};

// One row for every kind that has a quick fix; a kind's fix with no row
// fails the test until it has one.
const std::vector<FixRule> kFixRules = {
    {FindingKind::kUnclosed, TokenChange::kClosersAdded, {}, {}},
    // The name is a label's byte for byte, and holds a glyph where that
    // label's name holds one.
    {FindingKind::kUndefinedLabel,
     TokenChange::kTokenReadAgain,
     {},
     {FindingKind::kPastedGlyph}},
    {FindingKind::kByteOrderMark,
     TokenChange::kTokenReadAgain,
     {{"\xEF\xBB\xBF", ""}},
     kStructure},
    {FindingKind::kNoBreakSpace,
     TokenChange::kTokenReadAgain,
     {{"\xC2\xA0", " "}},
     kStructure},
    // The glyph's text at a token's start makes it a delimiter, which the
    // nesting count takes.
    {FindingKind::kPastedGlyph,
     TokenChange::kTokenReadAgain,
     {{"\xC2\xAB", "\\<<"}, {"\xC2\xBB", "\\>>"}, {"\xE2\x86\x92", "\\->"}},
     {FindingKind::kExtraClose, FindingKind::kUnclosed,
      FindingKind::kNotTopLevel}},
    // Each run of carriage returns that joins two words becomes a line
    // end, so that the words are read apart, as they stand in the editor.
    {FindingKind::kJoinedByCr,
     TokenChange::kTokenReadAgain,
     {},
     kStructure},
};

struct Token {
  std::string bytes;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

std::vector<Token> TokensOf(const std::string& text) {
  MemorySource source(text);
  TokenReader reader(&source, ReaderOptions{true, false});
  std::vector<Token> tokens;
  while (reader.Next())
    tokens.push_back(
        {std::string(reader.token()), reader.start().offset, reader.end_offset()});
  return tokens;
}

std::vector<std::string> BytesOf(const std::vector<Token>& tokens) {
  std::vector<std::string> bytes;
  for (const Token& t : tokens)
    bytes.push_back(t.bytes);
  return bytes;
}

Program ModelOf(const std::string& text) {
  MemorySource source(text);
  Program program;
  ReadProgram(&source, kMain, ModelDetail::kWhole, &program);
  return program;
}

// `bytes` as hex, for a failure's message.
std::string Hex(const std::string& bytes) {
  std::string hex;
  char byte[4];
  for (unsigned char c : bytes) {
    std::snprintf(byte, sizeof byte, "%02x ", c);
    hex += byte;
  }
  return hex;
}

// An edit as offsets in the old text.
struct Edit {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::string text;
};

// `text` with `edits` applied, which stand on the old text and do not
// overlap, as the protocol's edits of one document do.
std::string Applied(std::string text, std::vector<Edit> edits) {
  std::sort(edits.begin(), edits.end(),
            [](const Edit& a, const Edit& b) { return a.start > b.start; });
  for (const Edit& e : edits)
    text.replace(e.start, e.end - e.start, e.text);
  return text;
}

// The offset in the old text of `offset` in the edited one: an offset
// inside an edit's new text stands for the edit's start.
std::uint64_t OldOffset(std::uint64_t offset, std::vector<Edit> edits) {
  std::sort(edits.begin(), edits.end(),
            [](const Edit& a, const Edit& b) { return a.start < b.start; });
  std::int64_t shift = 0;  // the bytes the edits before have added
  for (const Edit& e : edits) {
    std::uint64_t new_start = static_cast<std::uint64_t>(
        static_cast<std::int64_t>(e.start) + shift);
    if (offset < new_start)
      break;
    if (offset < new_start + e.text.size())
      return e.start;
    shift += static_cast<std::int64_t>(e.text.size()) -
             static_cast<std::int64_t>(e.end - e.start);
  }
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(offset) - shift);
}

// The tokens `old` with token `index` replaced as kTokenReadAgain says,
// its bytes in `text` edited by `edits`.
std::vector<std::string> TokenReadAgain(const std::string& text,
                                        const std::vector<Token>& old,
                                        std::size_t index,
                                        const std::vector<Edit>& edits) {
  const Token& token = old[index];
  std::vector<Edit> inside;
  for (Edit e : edits) {
    e.start -= token.start;
    e.end -= token.start;
    inside.push_back(e);
  }
  std::string edited =
      Applied(text.substr(token.start, token.end - token.start), inside);
  std::vector<std::string> tokens = BytesOf(old);
  tokens.resize(index);
  MemorySource source(edited);
  RoleReader reader(&source);
  bool comment = false;
  while (reader.Next()) {
    comment = reader.role() == TokenRole::kComment;
    if (!comment)
      tokens.emplace_back(reader.token());
  }
  // The reader stands after a token as at the start, unless a comment
  // opened in the token runs on to its line's end (or a Ctrl-Z there).
  std::size_t rest = token.end;
  if (comment) {
    rest = std::min(text.find('\n', token.end), text.find('\x1A', token.end));
    if (rest == std::string::npos || text[rest] != '\n')
      rest = text.size();
  }
  for (const Token& t : TokensOf(text.substr(rest)))
    tokens.push_back(t.bytes);
  return tokens;
}

// Checks one quick fix of `text`; "" when it holds, else what is wrong.
std::string CheckFix(const std::string& text, const Program& before,
                     const Finding& finding, const std::vector<Edit>& edits) {
  auto rule = std::find_if(kFixRules.begin(), kFixRules.end(),
                           [&](const FixRule& r) { return r.kind == finding.kind; });
  if (rule == kFixRules.end())
    return std::string("a quick fix of ") + InfoOf(finding.kind).name +
           ", which has no row in the table of what fixes do";
  std::string fixed = Applied(text, edits);
  std::vector<Token> old_tokens = TokensOf(text);
  std::vector<std::string> expected;
  // The place of the token the fix changes, in the fixed text, and where
  // its finding would be if it were not gone: on a token that begins no
  // later than the last edit's end. (Behind it, a comment freed may
  // bring more of the kind out of what was a string.)
  std::uint64_t from = 0, to = fixed.size(), fixed_up_to = 0;
  if (rule->change == TokenChange::kClosersAdded) {
    expected = BytesOf(old_tokens);
    std::uint64_t open = std::stoull(finding.text);
    for (std::uint64_t i = 0; i < open; ++i)
      expected.push_back("\\>>");
  } else {
    auto token = std::find_if(old_tokens.begin(), old_tokens.end(),
                              [&](const Token& t) {
                                return t.start == finding.at.offset;
                              });
    if (token == old_tokens.end())
      return "the finding stands on no token";
    std::int64_t grown = 0;
    for (const Edit& e : edits) {
      if (e.start < token->start || e.end > token->end)
        return "an edit outside the finding's token";
      std::string replaced = text.substr(e.start, e.end - e.start);
      if (!rule->replaces.empty() &&
          std::find(rule->replaces.begin(), rule->replaces.end(),
                    std::make_pair(replaced, e.text)) == rule->replaces.end())
        return "an edit of " + Hex(replaced) + "to " + Hex(e.text) +
               "which the fix does not make";
      grown += static_cast<std::int64_t>(e.text.size()) -
               static_cast<std::int64_t>(e.end - e.start);
    }
    for (const Edit& e : edits) {
      std::int64_t before_it = 0;  // what the edits before it added
      for (const Edit& b : edits) {
        if (b.start < e.start)
          before_it += static_cast<std::int64_t>(b.text.size()) -
                       static_cast<std::int64_t>(b.end - b.start);
      }
      fixed_up_to = std::max<std::uint64_t>(
          fixed_up_to,
          static_cast<std::uint64_t>(
              static_cast<std::int64_t>(e.start + e.text.size()) + before_it));
    }
    expected = TokenReadAgain(
        text, old_tokens, static_cast<std::size_t>(token - old_tokens.begin()),
        edits);
    from = token->start;
    to = static_cast<std::uint64_t>(static_cast<std::int64_t>(token->end) + grown);
  }
  if (BytesOf(TokensOf(fixed)) != expected)
    return "the tokens changed otherwise than the fix says";
  Program after = ModelOf(fixed);
  for (const Finding& f : after.findings) {
    if (f.kind == finding.kind &&
        (rule->change == TokenChange::kClosersAdded ||
         (from <= f.at.offset && f.at.offset <= fixed_up_to)))
      return std::string("the finding is still there: ") + f.text;
  }
  for (const Finding& f : after.findings) {
    if (std::count(rule->may_follow.begin(), rule->may_follow.end(), f.kind))
      continue;
    // A finding on the token changed shows the token anew: it was there
    // if one of its kind was on the old token.
    bool on_token = rule->change == TokenChange::kTokenReadAgain &&
                    from <= f.at.offset && f.at.offset < to;
    std::uint64_t at = on_token ? finding.at.offset : OldOffset(f.at.offset, edits);
    bool old = std::any_of(
        before.findings.begin(), before.findings.end(), [&](const Finding& b) {
          return &b != &finding && b.kind == f.kind && b.at.offset == at &&
                 (on_token || b.text == f.text);
        });
    if (!old)
      return std::string("a new finding: ") + f.text;
  }
  return "";
}

// A program of random pieces: words, delimiters, keywords, strings,
// comments, every kind of line end and space, Ctrl-Z, the pasted
// characters and a byte-order mark at the start.
std::string RandomProgram(std::mt19937* random) {
  static const char* const kPieces[] = {
      "1", "X", "A", "B", "MAIN", "STO", "'N'", "LOOP",
      "GLABEL LOOP", "GOTOGL LOPP", "GOTOGL loop", "GOTOGL LOOP",
      "\\<<", "\\>>", "\\<<", "\\>>", "GLABEL", "GOTOGL", "GLABEL", "GOTOGL",
      "\"a b\"", "@ c", "@", "\"",
      " ", " ", " ", "\n", "\n", "\r\n", "\r\n", "\r", "\r", "\t",
      "\xC2\xA0", "\xC2\xA0", "\xC2\xAB", "\xC2\xBB", "\xE2\x86\x92",
  };
  constexpr std::size_t kCount = sizeof kPieces / sizeof kPieces[0];
  auto below = [random](std::uint32_t n) { return (*random)() % n; };
  std::string text;
  if (below(8) == 0)
    text += "\xEF\xBB\xBF";
  if (below(2) == 0)
    text += "\\<< ";
  for (std::uint32_t n = 1 + below(16); n > 0; --n) {
    text += below(40) == 0 ? "\x1A" : kPieces[below(kCount)];
    // Most words stand apart, as in a program.
    if (below(2) == 0)
      text += ' ';
  }
  return text;
}

// A quick fix as a title and its edits in offsets.
struct QuickFix {
  std::string title;
  std::string code;  // the kind of the finding it fixes
  std::uint64_t at;  // where that finding starts
  std::vector<Edit> edits;
};

// The quick fixes of the whole of `text`, positions in `encoding`.
std::vector<QuickFix> FixesOf(const std::string& text,
                              Encoding encoding = Encoding::kUtf16,
                              LineEnds ends = LineEnds::kProtocol) {
  Document d;
  d.text = text;
  d.lines = LineIndex(text, ends);
  ClientOptions client;
  client.encoding = encoding;
  client.line_ends = ends;
  client.line_ends_known = true;
  json params = {
      {"textDocument", {{"uri", kUri}}},
      {"range",
       {{"start", {{"line", 0}, {"character", 0}}},
        {"end", {{"line", d.lines.lines()}, {"character", 0}}}}},
      {"context", {{"diagnostics", json::array()}}}};
  DocumentRequest request{kUri, &d, kMain, client, params};
  auto offset = [&](const json& position) {
    return d.lines.OffsetOf(text, ReadPosition(position), encoding);
  };
  std::vector<QuickFix> fixes;
  for (const json& action : CodeActions(request)) {
    const json& diagnostic = action["diagnostics"][0];
    QuickFix fix{action["title"], diagnostic["code"],
                 offset(diagnostic["range"]["start"]), {}};
    for (const json& edit : action["edit"]["changes"][kUri])
      fix.edits.push_back({offset(edit["range"]["start"]),
                           offset(edit["range"]["end"]), edit["newText"]});
    fixes.push_back(std::move(fix));
  }
  return fixes;
}

TEST(QuickFixes, TheMissingCloseStandsOnALineOfItsOwnWhereTheReaderSeesIt) {
  struct Case {
    const char* title;
    std::string text;
    std::string fixed;  // "" where no \>> is offered
  };
  const Case cases[] = {
      {"behind a final lone CR, which the reader drops", "\\<< 1\r",
       "\\<< 1\r\n\\>>\n"},
      {"behind a comment ended by a lone CR", "\\<< 1 @ c\r",
       "\\<< 1 @ c\r\n\\>>\n"},
      {"behind a comment", "\\<< 1 @ c", "\\<< 1 @ c\n\\>>\n"},
      {"with CR LF in a CR LF text", "\\<< 1\r\n2",
       "\\<< 1\r\n2\r\n\\>>\r\n"},
      {"before a Ctrl-Z, behind a line end", "\\<< \\<< 1\r\n\x1A@ after",
       "\\<< \\<< 1\r\n\\>>\r\n\\>>\r\n\x1A@ after"},
      {"before a Ctrl-Z behind a space", "\\<< 1 \x1A", "\\<< 1 \n\\>>\n\x1A"},
      {"none where a keyword waits for its name", "\\<< GOTOGL", ""},
      {"none inside a string never closed", "\\<< \"1", ""},
  };
  for (const Case& c : cases) {
    std::string fixed;
    for (const QuickFix& fix : FixesOf(c.text)) {
      if (fix.code == "unclosed")
        fixed = Applied(c.text, fix.edits);
    }
    EXPECT_EQ(Hex(fixed), Hex(c.fixed)) << c.title;
  }
}

TEST(QuickFixes, NoneChangesANameApartFromTheOthersOfItsName) {
  // A glyph in a name: written anew it would part the label from its
  // jumps.
  for (const QuickFix& fix :
       FixesOf("\\<< GLABEL \xC2\xAB 1 GOTOGL \xC2\xAB \\>>"))
    EXPECT_NE(fix.code, "pasted-glyph") << fix.title;
  // A label's name that holds a string running on to the end is never
  // offered for a jump: written there it would take in what follows.
  for (const QuickFix& fix : FixesOf("\\<< GOTOGL LOOP 1 GLABEL LOO\" "))
    EXPECT_NE(fix.code, "undefined-label") << fix.title;
  std::vector<QuickFix> near = FixesOf("\\<< GOTOGL LOPP GLABEL LOOP \\>>");
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(near[0].title, "Change LOPP to LOOP");
}

TEST(QuickFixes, EachDoesWhatItSaysOverRandomPrograms) {
  std::mt19937 random(20261226);
  int failures = 0;
  std::map<FindingKind, int> checked;  // fixes checked, by kind
  for (int i = 0; i < 6000 && failures < 10; ++i) {
    const std::string text = RandomProgram(&random);
    Encoding encoding = i % 2 == 0 ? Encoding::kUtf8 : Encoding::kUtf16;
    Program before = ModelOf(text);
    LineEnds ends = i % 4 < 2 ? LineEnds::kProtocol : LineEnds::kLineFeed;
    for (const QuickFix& fix : FixesOf(text, encoding, ends)) {
      auto finding = std::find_if(
          before.findings.begin(), before.findings.end(), [&](const Finding& f) {
            return f.at.offset == fix.at && fix.code == InfoOf(f.kind).name;
          });
      ASSERT_NE(finding, before.findings.end()) << Hex(text);
      const std::vector<Edit>& edits = fix.edits;
      std::string wrong = CheckFix(text, before, *finding, edits);
      ++checked[finding->kind];
      if (!wrong.empty()) {
        ++failures;
        ADD_FAILURE() << fix.title << ": " << wrong
                      << "\n  program: " << Hex(text)
                      << "\n  fixed:   " << Hex(Applied(text, edits));
      }
    }
  }
  // The programs reach every row many times over.
  for (const FixRule& rule : kFixRules)
    EXPECT_GT(checked[rule.kind], 100) << InfoOf(rule.kind).name;
}

}  // namespace
