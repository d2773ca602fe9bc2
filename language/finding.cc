// Findings made from the table of kinds.
#include "language/finding.h"

#include <algorithm>
#include <cstdlib>

const FindingKindInfo& InfoOf(FindingKind kind) {
  for (const FindingKindInfo& info : kFindingKinds) {
    if (info.kind == kind)
      return info;
  }
  std::abort();  // every kind has its row
}

Finding MakeFinding(FindingKind kind, Position at, std::uint64_t end,
                    std::initializer_list<std::string> details) {
  std::string text;
  const std::string* detail = details.begin();
  for (const char* p = InfoOf(kind).text; *p; ++p) {
    if (p[0] == '{' && p[1] == '}' && detail != details.end()) {
      text += *detail++;
      ++p;
    } else {
      text += *p;
    }
  }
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
