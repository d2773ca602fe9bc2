// Findings put into the report.
#include "check/finding.h"

#include <algorithm>
#include <cstring>

// Sorts findings by position and joins them into text, one line each, with Severity choosing the
// word; Shown separately makes a name printable, so that a line feed becomes \x0A.
std::string Shown(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown;
  // Unsigned, so that bytes from 80 hex up stay positive when compared and when indexing kHex.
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

const char* Severity(const Finding& finding) {
  // Compares the characters, since equal literals need not share one address.
  return std::strcmp(finding.kind, "premature-end") == 0 ? "error"
                                                         : "warning";
}

std::string Report(const std::string& file, Findings* findings) {
  std::stable_sort(findings->begin(), findings->end(),
                   [](const Finding& a, const Finding& b) {
                     // The column decides only within one line: 2:9 goes before 3:1.
                     return a.at.line != b.at.line ? a.at.line < b.at.line
                                                   : a.at.column < b.at.column;
                   });
  std::string report;
  for (const Finding& f : *findings) {
    report += file + ":" + std::to_string(f.at.line) + ":" +
              std::to_string(f.at.column) + ": " + Severity(f) + ": " +
              f.text + " [" + f.kind + "]\n";
  }
  return report;
}
