// Folding ranges from the delimiters of the program model and the
// strings the reader reads.
#include "lsp/folding.h"

#include <algorithm>
#include <vector>

#include "language/token_roles.h"

namespace {

struct Fold {
  std::uint64_t start;  // offsets
  std::uint64_t end;
  bool closing_delimiter;  // ends with a \>>, which a line fold leaves shown
};

// Whether only whitespace stands before `offset` on its line. Looked
// for backwards, to the first byte that is not, so that the many folds
// of one long line do not each count it from its start.
bool FirstOnLine(const Document& d, std::uint64_t offset) {
  std::uint64_t line_start = d.lines.Start(d.lines.LineOf(offset));
  for (std::uint64_t at = offset; at > line_start; --at) {
    if (d.text[at - 1] != ' ' && d.text[at - 1] != '\t')
      return false;
  }
  return true;
}

}  // namespace

json FoldingRanges(const DocumentRequest& request) {
  Document& d = *request.document;
  std::vector<Fold> folds;
  // Each \>> closes the latest \<< still open, as the nesting count
  // counts them; a \>> with none open closes nothing.
  std::vector<std::uint64_t> open;
  for (const Delimiter& delimiter : request.program().delimiters) {
    if (delimiter.step > 0) {
      open.push_back(delimiter.offset);
    } else if (!open.empty()) {
      folds.push_back({open.back(), delimiter.offset, true});
      open.pop_back();
    }
  }
  MemorySource source(d.text);
  RoleReader reader(&source);
  while (reader.Next()) {
    if (reader.role() == TokenRole::kString)
      folds.push_back({reader.start().offset, reader.end_offset(), false});
  }
  std::sort(folds.begin(), folds.end(), [](const Fold& a, const Fold& b) {
    return a.start < b.start;
  });
  // The ends of nested folds come back down the line: every offset is
  // mapped in one pass, in order.
  std::vector<std::uint64_t> offsets;
  offsets.reserve(folds.size() * 2);
  for (const Fold& fold : folds) {
    offsets.push_back(fold.start);
    offsets.push_back(fold.end);
  }
  std::vector<LinePosition> positions =
      PositionsOf(d.text, d.lines, request.client.encoding, offsets);
  json ranges = json::array();
  for (std::size_t i = 0; i < folds.size(); ++i) {
    const Fold& fold = folds[i];
    LinePosition start = positions[2 * i];
    LinePosition end = positions[2 * i + 1];
    std::uint64_t end_line = end.line;
    // A fold by whole lines keeps the line of a \>> that begins it shown.
    if (request.client.line_folding_only && fold.closing_delimiter &&
        FirstOnLine(d, fold.end) && end_line > 0)
      --end_line;
    if (end_line <= start.line)
      continue;
    json range = {{"startLine", start.line}, {"endLine", end_line}};
    if (!request.client.line_folding_only) {
      range["startCharacter"] = start.character;
      range["endCharacter"] = end.character;
      range["endLine"] = end.line;
    }
    ranges.push_back(std::move(range));
  }
  return ranges;
}
