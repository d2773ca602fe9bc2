// Semantic tokens from the token roles, one for each line a token
// stands on, so that no client needs multi-line tokens.
#include "lsp/semantic_tokens.h"

#include "language/token_roles.h"

namespace {

// The types in the legend's order.
enum TokenType : int { kKeyword, kLabel, kDelimiter, kString, kComment, kNumber };
// Bit 0 stands for the first entry of tokenModifiers; a second modifier there would need the value
// 2.
constexpr int kDeclaration = 1;  // the modifier's bit

}  // namespace

// A token's type is sent as an index into tokenTypes, so that list must keep the order of
// TokenType: kLabel is 1, and entry 1 is "label".
json SemanticTokensOptions(const ClientOptions&) {
  json legend = {
      {"tokenTypes",
       {"keyword", "label", "delimiter", "string", "comment", "number"}},
      {"tokenModifiers", {"declaration"}}};
  return {{"legend", legend}, {"full", true}, {"range", true}};
}

json SemanticTokens(const DocumentRequest& request, bool range) {
  Document& d = *request.document;
  std::uint64_t from = 0;
  std::uint64_t to = d.text.size();
  // A missing or malformed range throws here, before any token is read, and the server answers
  // InvalidParams.
  if (range) {
    const json& r = request.params.at("range");
    Encoding e = request.client.encoding;
    from = d.lines.OffsetOf(d.text, ReadPosition(r.at("start")), e);
    to = d.lines.OffsetOf(d.text, ReadPosition(r.at("end")), e);
  }
  PositionMapper mapper = request.mapper();
  json data = json::array();
  std::uint64_t last_line = 0;
  std::uint64_t last_character = 0;
  // Adds the piece from `start` to `end` on one line.
  auto add = [&](std::uint64_t start, std::uint64_t end, int type, int modifiers) {
    LinePosition s = mapper.At(start);
    LinePosition e = mapper.At(end);
    // A piece of no width is dropped before the last position moves, so the next step still counts
    // from the last piece sent.
    if (e.character <= s.character)
      return;
    // Pieces at 2:4, 2:10 and 5:3 give the steps (2, 4), (0, 6) and (3, 3). The numbers are
    // unsigned, so pieces must come in document order.
    data.push_back(s.line - last_line);
    data.push_back(s.line == last_line ? s.character - last_character
                                       : s.character);
    data.push_back(e.character - s.character);
    data.push_back(type);
    data.push_back(modifiers);
    last_line = s.line;
    last_character = s.character;
  };
  // Even for a range the reading starts at the top of the text, since a token's role can depend on
  // what stands before it.
  MemorySource source(d.text);
  RoleReader reader(&source);
  while (reader.Next()) {
    std::uint64_t start = reader.start().offset;
    std::uint64_t end = reader.end_offset();
    // The range's end is exclusive, and the tokens after this one start later still.
    if (start >= to)
      break;
    // A token that ends right at the range's start is left out; one that straddles either edge is
    // sent whole.
    if (end <= from)
      continue;
    int type = -1;
    int modifiers = 0;
    switch (reader.role()) {
      case TokenRole::kLabelKeyword:
      case TokenRole::kJumpKeyword:
        type = kKeyword;
        break;
      case TokenRole::kLabelName:
        type = kLabel;
        modifiers = kDeclaration;
        break;
      case TokenRole::kJumpName:
        type = kLabel;
        break;
      case TokenRole::kOpening:
      case TokenRole::kClosing:
        type = kDelimiter;
        break;
      case TokenRole::kString:
        type = kString;
        break;
      case TokenRole::kNumber:
        type = kNumber;
        break;
      case TokenRole::kComment:
        type = kComment;
        break;
      case TokenRole::kQuotedName:  // no type in the legend
      case TokenRole::kOther:
        break;
    }
    if (type < 0)
      continue;
    // One piece for each line the token stands on.
    for (std::uint64_t line = d.lines.LineOf(start); start < end; ++line) {
      std::uint64_t line_end = d.lines.ContentEnd(d.text, line);
      std::uint64_t piece_end = std::min(end, line_end);
      // An empty line inside a token gives no piece.
      if (piece_end > start)
        add(start, piece_end, type, modifiers);
      // After the last line there is no next start to go on from.
      if (line + 1 >= d.lines.lines())
        break;
      start = d.lines.Start(line + 1);
    }
  }
  return {{"data", std::move(data)}};
}
