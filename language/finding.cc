// Findings made from the table of kinds.
#include "language/finding.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

// Whether every kind says what it means: the web page shows it beside
// each finding, and a row left without it would give it nothing.
constexpr bool EveryKindSaysWhatItMeans() {
  for (const FindingKindInfo& info : kFindingKinds) {
    if (info.meaning == nullptr || info.meaning[0] == '\0')
      return false;
  }
  return true;
}
static_assert(EveryKindSaysWhatItMeans(),
              "a kind of finding in kFindingKinds says nothing of what it means");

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
  return {kind, at, end, std::move(text), {}};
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

namespace {

// The length of the valid UTF-8 sequence at `at` in `name`, 0 where the
// bytes there are none: no overlong form, no surrogate, nothing past
// U+10FFFF.
std::size_t Utf8Length(const std::string& name, std::size_t at) {
  auto byte = [&](std::size_t i) {
    return i < name.size() ? static_cast<unsigned char>(name[i]) : 0u;
  };
  unsigned c = byte(at);
  std::size_t length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2
                     : c >= 0xE0 && c <= 0xEF ? 3
                     : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (length <= 1)
    return length;
  // The second byte's range narrows for the forms that would be overlong,
  // surrogates or too large.
  unsigned low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
  unsigned high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
  if (byte(at + 1) < low || byte(at + 1) > high)
    return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80)
      return 0;
  }
  return length;
}

// Appends `c` as \xHH.
void AppendHex(unsigned char c, std::string* shown) {
  static const char kHex[] = "0123456789ABCDEF";
  *shown += "\\x";
  *shown += kHex[c >> 4];
  *shown += kHex[c & 15];
}

}  // namespace

std::string ShownText(const std::string& name) {
  std::string shown;
  for (std::size_t at = 0; at < name.size();) {
    auto c = static_cast<unsigned char>(name[at]);
    std::size_t length = Utf8Length(name, at);
    // C0 controls and DEL, and C1 controls (U+0080-U+009F, C2 80-9F).
    bool control = c < 0x20 || c == 0x7F ||
                   (c == 0xC2 && static_cast<unsigned char>(name[at + 1]) < 0xA0);
    if (length == 0 || control) {
      for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i)
        AppendHex(static_cast<unsigned char>(name[at + i]), &shown);
      at += std::max<std::size_t>(length, 1);
      continue;
    }
    shown.append(name, at, length);
    at += length;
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
