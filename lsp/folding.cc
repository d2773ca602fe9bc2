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

// Whether only whitespace stands before `offset` on its line.
bool FirstOnLine(const Document& d, std::uint64_t offset) {
  std::uint64_t line_start = d.lines.Start(d.lines.LineOf(offset));
  for (std::uint64_t at = line_start; at < offset; ++at) {
    if (d.text[at] != ' ' && d.text[at] != '\t')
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
  PositionMapper mapper = request.mapper();
  json ranges = json::array();
  for (const Fold& fold : folds) {
    LinePosition start = mapper.At(fold.start);
    LinePosition end = mapper.At(fold.end);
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
