// Findings put into the report.
#include "check/report.h"

// Sorts the caller's findings, then builds a line from each, taking its kind's name and severity
// from InfoOf; no findings give an empty string.
std::string Report(const std::string& file, Findings* findings) {
  SortByPosition(findings);
  std::string report;
  for (const Finding& f : *findings) {
    const FindingKindInfo& kind = InfoOf(f.kind);
    report += file + ":" + std::to_string(f.at.line) + ":" +
              std::to_string(f.at.column) + ": " +
              (kind.severity == Severity::kError ? "error" : "warning") +
              ": " + f.text + " [" + kind.name + "]\n";
  }
  return report;
}
