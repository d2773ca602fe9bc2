// The server's semantic tokens against the table of token cases,
// tests/token_cases.json: each token of every case begins a piece of its
// class's type in the legend, a label's name marked as its declaration,
// and a token of a class the legend has no type for begins none.
#include "lsp/semantic_tokens.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

// The legend's type of each class, and whether it is marked as a
// declaration. The legend colours both keywords alike, both label names
// alike but for the mark, and has no type for a quoted name or any other
// token.
struct TypeOfClass {
  const char* type;  // nullptr: no piece
  bool declaration;
};
const std::map<std::string, TypeOfClass> kTypes = {
    {"label-keyword", {"keyword", false}},
    {"jump-keyword", {"keyword", false}},
    {"label-name", {"label", true}},
    {"jump-name", {"label", false}},
    {"opening", {"delimiter", false}},
    {"closing", {"delimiter", false}},
    {"string", {"string", false}},
    {"number", {"number", false}},
    {"comment", {"comment", false}},
    {"name", {nullptr, false}},
    {"other", {nullptr, false}},
};

json Table() {
  std::ifstream in(std::string(VELDOR_SOURCE_DIR) + "/tests/token_cases.json");
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

// Every piece of the whole document's semantic tokens by where it
// begins: its type's name, and whether it is marked as a declaration.
std::map<std::pair<std::uint64_t, std::uint64_t>, std::pair<std::string, bool>>
PiecesOf(const std::string& text) {
  Document d;
  d.text = text;
  d.lines = LineIndex(text);
  ClientOptions client;
  json params = {{"textDocument", {{"uri", "file:///p.txt"}}}};
  DocumentRequest request{"file:///p.txt", &d, "MAIN", client, params};
  const json types = SemanticTokensOptions(client)["legend"]["tokenTypes"];
  const json data = SemanticTokens(request, false)["data"];
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::pair<std::string, bool>>
      pieces;
  std::uint64_t line = 0;
  std::uint64_t character = 0;
  for (std::size_t i = 0; i + 5 <= data.size(); i += 5) {
    std::uint64_t line_step = data[i].get<std::uint64_t>();
    line += line_step;
    character = line_step == 0 ? character + data[i + 1].get<std::uint64_t>()
                               : data[i + 1].get<std::uint64_t>();
    pieces[{line, character}] = {types.at(data[i + 3].get<std::size_t>()),
                                 data[i + 4].get<int>() != 0};
  }
  return pieces;
}

TEST(SemanticTokens, EveryCaseOfTheTableHasItsTypes) {
  const json table = Table();
  ASSERT_TRUE(table.contains("cases"));
  for (const json& c : table["cases"]) {
    SCOPED_TRACE(c["name"].get<std::string>());
    const std::string input = c["input"].get<std::string>();
    auto pieces = PiecesOf(input);
    Document d;
    d.text = input;
    d.lines = LineIndex(input);
    PositionMapper mapper(d.text, d.lines, Encoding::kUtf16);
    for (const json& t : c["tokens"]) {
      const std::string kind = t[2].get<std::string>();
      ASSERT_EQ(kTypes.count(kind), 1u) << "a class the legend does not map: "
                                        << kind;
      const TypeOfClass& want = kTypes.at(kind);
      LinePosition at = mapper.At(t[0].get<std::uint64_t>());
      auto piece = pieces.find({at.line, at.character});
      if (want.type == nullptr) {
        EXPECT_TRUE(piece == pieces.end())
            << t.dump() << " has a piece of " << piece->second.first;
      } else if (piece == pieces.end()) {
        ADD_FAILURE() << t.dump() << " has no piece";
      } else {
        EXPECT_EQ(piece->second.first, want.type) << t.dump();
        EXPECT_EQ(piece->second.second, want.declaration) << t.dump();
      }
    }
  }
}

}  // namespace
