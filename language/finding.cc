// Findings made from the table of kinds.
#include "language/finding.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

const FindingKindInfo& InfoOf(FindingKind kind) {
  for (const FindingKindInfo& info : kFindingKinds) {
    if (info.kind == kind)
      return info;
  }
  std::abort();  // every kind has its row
}

Finding MakeFinding(FindingKind kind, Position at, std::uint64_t end,
                    std::initializer_list<std::string> details) {
  // Appended a stretch at a time, between the "{}"s: the language
  // server makes thousands of findings again on each keystroke.
  std::string_view table = InfoOf(kind).text;
  std::string text;
  const std::string* detail = details.begin();
  std::size_t size = table.size();
  for (const std::string& d : details)
    size += d.size();
  text.reserve(size);
  std::size_t at_text = 0;
  while (detail != details.end()) {
    std::size_t hole = table.find("{}", at_text);
    if (hole == std::string_view::npos)
      break;
    text.append(table, at_text, hole - at_text);
    text += *detail++;
    at_text = hole + 2;
  }
  text.append(table, at_text, std::string_view::npos);
  return {kind, at, end, std::move(text)};
}

std::string Shown(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (unsigned char c : name) {
    if (c >= 0x20 && c <= 0x7E) {
      shown += static_cast<char>(c);
    } else {
      shown += "\\x";
      shown += kHex[c >> 4];
      shown += kHex[c & 15];
    }
  }
  return shown;
}

void SortByPosition(Findings* findings) {
  std::stable_sort(findings->begin(), findings->end(),
                   [](const Finding& a, const Finding& b) {
                     return a.at.line != b.at.line ? a.at.line < b.at.line
                                                   : a.at.column < b.at.column;
                   });
}
