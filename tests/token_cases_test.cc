// The table of token cases, tests/token_cases.json, through the token
// reader: every case gives exactly the tokens the table lists, each at its
// byte offset, and each of the class the language's tests of a token give
// it; and through the role reader that the language server colours by,
// each token of the role the table gives it. Every role is a class of its
// own, so that no test here maps two to one. The server's semantic tokens
// (lsp/semantic_tokens_test.cc), the web page's highlighter
// (web/editor/highlight_test.mjs) and the editors' grammars are held to
// the same table, so that they cannot drift apart.
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "language/keyword.h"
#include "language/token_reader.h"
#include "language/token_roles.h"
#include "tests/files.h"

namespace {

// A token as the table gives it: where its first byte stands, its bytes
// and its class.
struct Token {
  std::uint64_t offset;
  std::string text;
  std::string kind;
  bool operator==(const Token& o) const {
    return offset == o.offset && text == o.text && kind == o.kind;
  }
};

void PrintTo(const Token& t, std::ostream* os) {
  *os << "[" << t.offset << ", \"" << t.text << "\", " << t.kind << "]";
}

// The class of the token `text` by the language's tests of a token, read
// right after the keyword `before` (kNone: after none). To the converter
// a number, a quoted name and any other token are one ordinary token
// (TokenClass::kOther); the language tells them apart for the editors.
std::string LanguageClass(const std::string& text, Keyword before) {
  if (before == Keyword::kLabel)
    return "label-name";
  if (before == Keyword::kJump)
    return "jump-name";
  switch (ClassOf(text)) {
    case TokenClass::kLabelKeyword:
      return "label-keyword";
    case TokenClass::kJumpKeyword:
      return "jump-keyword";
    case TokenClass::kOpening:
      return "opening";
    case TokenClass::kClosing:
      return "closing";
    case TokenClass::kString:
      return "string";
    case TokenClass::kOther:
      break;
  }
  if (IsNumber(text))
    return "number";
  if (IsQuotedName(text))
    return "name";
  return "other";
}

// The bytes of `input` from `start` to `end`, carriage returns dropped.
std::string Between(const std::string& input, std::uint64_t start,
                    std::uint64_t end) {
  std::string text;
  for (std::uint64_t i = start; i < end; ++i) {
    if (input[i] != '\r')
      text += input[i];
  }
  return text;
}

// What the reader gives for `input`, comments handed out: the tokens,
// classed, and whether it ended inside a string.
std::pair<std::vector<Token>, bool> ReadTokens(const std::string& input) {
  MemorySource source(input);
  TokenReader reader(&source, ReaderOptions{true, true});
  std::vector<Token> tokens;
  Keyword before = Keyword::kNone;
  while (reader.Next()) {
    std::uint64_t offset = reader.start().offset;
    if (reader.IsComment()) {
      tokens.push_back(
          {offset, Between(input, offset, reader.end_offset()), "comment"});
      continue;
    }
    std::string text(reader.token());
    tokens.push_back({offset, text, LanguageClass(text, before)});
    before = before == Keyword::kNone ? KeywordOf(text) : Keyword::kNone;
  }
  return {tokens, reader.EndedInsideString()};
}

// The table's class of the role `role`.
std::string ClassOfRole(TokenRole role) {
  switch (role) {
    case TokenRole::kLabelKeyword:
      return "label-keyword";
    case TokenRole::kJumpKeyword:
      return "jump-keyword";
    case TokenRole::kLabelName:
      return "label-name";
    case TokenRole::kJumpName:
      return "jump-name";
    case TokenRole::kOpening:
      return "opening";
    case TokenRole::kClosing:
      return "closing";
    case TokenRole::kString:
      return "string";
    case TokenRole::kNumber:
      return "number";
    case TokenRole::kQuotedName:
      return "name";
    case TokenRole::kComment:
      return "comment";
    case TokenRole::kOther:
      break;
  }
  return "other";
}

// What the role reader gives for `input`: the tokens, classed by their
// roles, and whether it ended inside a string.
std::pair<std::vector<Token>, bool> ReadRoles(const std::string& input) {
  MemorySource source(input);
  RoleReader reader(&source);
  std::vector<Token> tokens;
  while (reader.Next()) {
    std::uint64_t offset = reader.start().offset;
    std::string text = reader.role() == TokenRole::kComment
                           ? Between(input, offset, reader.end_offset())
                           : std::string(reader.token());
    tokens.push_back({offset, text, ClassOfRole(reader.role())});
  }
  return {tokens, reader.reader().EndedInsideString()};
}

// The table's cases, each checked against what `read` gives for its
// input.
template <typename Read>
void ExpectEveryCase(Read read) {
  const std::string text =
      ReadFile(std::string(VELDOR_SOURCE_DIR) + "/tests/token_cases.json");
  ASSERT_FALSE(text.empty()) << "no tests/token_cases.json";
  const nlohmann::json table = nlohmann::json::parse(text);
  ASSERT_TRUE(table.contains("cases") && table["cases"].is_array());
  const nlohmann::json& cases = table["cases"];
  ASSERT_FALSE(cases.empty());
  for (const nlohmann::json& c : cases) {
    ASSERT_TRUE(c.contains("name") && c.contains("input") && c.contains("tokens"))
        << "a case lacks name, input or tokens";
    SCOPED_TRACE(c["name"].get<std::string>());
    std::vector<Token> want;
    for (const nlohmann::json& t : c["tokens"]) {
      ASSERT_EQ(t.size(), 3u);
      want.push_back({t[0].get<std::uint64_t>(), t[1].get<std::string>(),
                      t[2].get<std::string>()});
    }
    const bool unclosed = c.value("unclosed", false);
    auto [got, ended_in_string] = read(c["input"].get<std::string>());
    EXPECT_EQ(got, want);
    EXPECT_EQ(ended_in_string, unclosed);
  }
}

TEST(TokenCases, TheReaderGivesEveryCaseItsTokens) {
  ExpectEveryCase(ReadTokens);
}

TEST(TokenCases, TheServersRolesGiveEveryCaseItsClasses) {
  ExpectEveryCase(ReadRoles);
}

// Each class the table describes is a role of its own that some case
// shows, and the cases use no other.
TEST(TokenCases, EveryRoleIsAClassOfItsOwnThatACaseShows) {
  const nlohmann::json table = nlohmann::json::parse(
      ReadFile(std::string(VELDOR_SOURCE_DIR) + "/tests/token_cases.json"));
  std::set<std::string> described;
  for (const auto& [name, about] : table["classes"].items())
    described.insert(name);
  std::set<std::string> shown;
  for (const nlohmann::json& c : table["cases"]) {
    for (const Token& t : ReadRoles(c["input"].get<std::string>()).first)
      shown.insert(t.kind);
  }
  EXPECT_EQ(shown, described);
}

}  // namespace
