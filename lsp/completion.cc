// Completion items from the token roles and the program model.
#include "lsp/completion.h"

#include <set>

#include "language/token_roles.h"
#include "lsp/navigation.h"

namespace {

// The protocol's kinds of completion item.
constexpr int kItemFunction = 3;
constexpr int kItemKeyword = 14;

enum class Offer { kNothing, kLabels, kKeywords };

// What is written at `offset`, and where the token being written starts
// (`offset` itself in whitespace).
Offer OfferAt(const std::string& text, std::uint64_t offset,
              std::uint64_t* token_start) {
  MemorySource source(text);
  RoleReader reader(&source);
  TokenRole before = TokenRole::kOther;  // the last token that is no comment
  *token_start = offset;
  while (reader.Next()) {
    std::uint64_t start = reader.start().offset;
    if (start > offset)
      break;
    TokenRole role = reader.role();
    if (offset <= reader.end_offset()) {
      *token_start = start;
      switch (role) {
        case TokenRole::kJumpName:
          return Offer::kLabels;
        case TokenRole::kLabelName:
        case TokenRole::kString:
        case TokenRole::kComment:
          return Offer::kNothing;
        default:
          return Offer::kKeywords;
      }
    }
    if (role != TokenRole::kComment)
      before = role;
  }
  // In whitespace: the token after a keyword is its name.
  if (before == TokenRole::kJumpKeyword)
    return Offer::kLabels;
  if (before == TokenRole::kLabelKeyword)
    return Offer::kNothing;
  // A Ctrl-Z before the cursor ends the input: nothing behind it is read.
  const TokenReader& r = reader.reader();
  if (r.EndedAtCtrlZ() && r.CtrlZPosition().offset < offset)
    return Offer::kNothing;
  return Offer::kKeywords;
}

}  // namespace

json CompletionOptions(const ClientOptions&) { return json::object(); }

json Completion(const DocumentRequest& request) {
  Document& d = *request.document;
  std::uint64_t offset = OffsetParam(request, request.params.at("position"));
  std::uint64_t start = offset;
  Offer offer = OfferAt(d.text, offset, &start);
  // The range replaced stands on the cursor's line, as the protocol asks.
  std::uint64_t line_start = d.lines.Start(d.lines.LineOf(offset));
  if (start < line_start)
    start = line_start;
  json items = json::array();
  PositionMapper mapper = request.mapper();
  json range = RangeJson(&mapper, start, offset);
  auto add = [&](const std::string& label, int kind, const std::string& detail) {
    items.push_back({{"label", label},
                     {"kind", kind},
                     {"detail", detail},
                     {"filterText", label},
                     {"textEdit", {{"range", range}, {"newText", label}}}});
  };
  if (offer == Offer::kLabels) {
    const Program& program = request.program();
    std::set<std::string> named;
    for (const Label& label : program.labels) {
      if (named.insert(label.name).second)
        add(label.name, kItemFunction,
            "label, line " +
                std::to_string(d.lines.LineOf(label.name_span.start.offset) + 1));
    }
    if (!request.main_name.empty() && named.count(request.main_name) == 0)
      add(request.main_name, kItemFunction, "main function");
  } else if (offer == Offer::kKeywords) {
    add("GLABEL", kItemKeyword, "GLABEL name: a label, where a segment begins");
    add("GOTOGL", kItemKeyword, "GOTOGL name: a jump to the label");
  }
  return {{"isIncomplete", false}, {"items", std::move(items)}};
}
