// The table of token cases, tests/token_cases.json, through the token
// reader: every case gives exactly the tokens the table lists, each at its
// byte offset, and each is what the table's class says the converter
// makes of it; and through the role reader that the language server
// colours by, which tells numbers from other tokens. The web page's
// highlighter is held to the same table (web/highlight_test.mjs), so that
// they cannot drift apart.
#include <cstdint>
#include <cstdio>
#include <ostream>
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

// What the converter makes of the token `text`, read right after a
// keyword or not: the table's class of it, from the language's own
// classification. Numbers, quoted names and other tokens are only colours
// to the page: to the converter they are all ordinary tokens, "ordinary"
// here.
std::string ConverterClass(const std::string& text, bool after_keyword) {
  if (after_keyword)
    return "label-name";
  switch (ClassOf(text)) {
    case TokenClass::kLabelKeyword:
    case TokenClass::kJumpKeyword:
      return "keyword";
    case TokenClass::kOpening:
      return "opening";
    case TokenClass::kClosing:
      return "closing";
    case TokenClass::kString:
      return "string";
    case TokenClass::kOther:
      break;
  }
  return "ordinary";
}

// The table's class as the converter sees it.
std::string AsConverterClass(const std::string& kind) {
  if (kind == "number" || kind == "name" || kind == "other")
    return "ordinary";
  return kind;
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
  bool after_keyword = false;
  while (reader.Next()) {
    std::uint64_t offset = reader.start().offset;
    if (reader.IsComment()) {
      tokens.push_back(
          {offset, Between(input, offset, reader.end_offset()), "comment"});
      continue;
    }
    std::string text(reader.token());
    std::string kind = ConverterClass(text, after_keyword);
    after_keyword = kind == "keyword";
    tokens.push_back({offset, text, kind});
  }
  return {tokens, reader.EndedInsideString()};
}

// The table's class as the role reader tells it: a quoted name has no
// role of its own there, and is other.
std::string AsRoleClass(const std::string& kind) {
  return kind == "name" ? "other" : kind;
}

// The table's class of the role `role`.
std::string ClassOfRole(TokenRole role) {
  switch (role) {
    case TokenRole::kLabelKeyword:
    case TokenRole::kJumpKeyword:
      return "keyword";
    case TokenRole::kLabelName:
    case TokenRole::kJumpName:
      return "label-name";
    case TokenRole::kOpening:
      return "opening";
    case TokenRole::kClosing:
      return "closing";
    case TokenRole::kString:
      return "string";
    case TokenRole::kNumber:
      return "number";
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
// input, its classes first mapped by `as_class`.
template <typename Read, typename AsClass>
void ExpectEveryCase(Read read, AsClass as_class) {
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
                      as_class(t[2].get<std::string>())});
    }
    const bool unclosed = c.value("unclosed", false);
    auto [got, ended_in_string] = read(c["input"].get<std::string>());
    EXPECT_EQ(got, want);
    EXPECT_EQ(ended_in_string, unclosed);
  }
}

TEST(TokenCases, TheReaderGivesEveryCaseItsTokens) {
  ExpectEveryCase(ReadTokens, AsConverterClass);
}

TEST(TokenCases, TheServersRolesGiveEveryCaseItsClasses) {
  ExpectEveryCase(ReadRoles, AsRoleClass);
}

}  // namespace
