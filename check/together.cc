// The findings that only several programs together show.
#include "check/together.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Where a program stores a segment: the program, and the token that
// names it (the start of the file for the main function's).
struct Definition {
  std::size_t program;
  Position at;
  std::uint64_t end;
};

}  // namespace

void CheckTogether(std::vector<ProgramInFile>* programs) {
  std::vector<ProgramInFile>& all = *programs;
  std::unordered_map<std::string, std::vector<Definition>> stored;
  for (std::size_t i = 0; i < all.size(); ++i) {
    stored[all[i].main_name].push_back({i, Position{1, 1, 0}, 0});
    for (const Label& label : all[i].program.labels)
      stored[label.name].push_back(
          {i, label.name_span.start, label.name_span.end});
  }
  // A definition of the name in a program other than `i`, where there is
  // one: the first in the order of the files.
  auto other = [&](const std::vector<Definition>& definitions,
                   std::size_t i) -> const Definition* {
    for (const Definition& d : definitions) {
      if (d.program != i)
        return &d;
    }
    return nullptr;
  };
  for (std::size_t i = 0; i < all.size(); ++i) {
    Findings& findings = all[i].program.findings;
    findings.erase(
        std::remove_if(findings.begin(), findings.end(),
                       [&](const Finding& f) {
                         if (f.kind != FindingKind::kUndefinedLabel)
                           return false;
                         auto it = stored.find(f.name);
                         return it != stored.end() && other(it->second, i);
                       }),
        findings.end());
  }
  for (const auto& [name, definitions] : stored) {
    for (const Definition& d : definitions) {
      const Definition* o = other(definitions, d.program);
      if (!o)
        continue;
      all[d.program].program.findings.push_back(MakeFinding(
          FindingKind::kSegmentClash, d.at, d.end,
          {Shown(name), Shown(all[o->program].file), std::to_string(o->at.line)}));
    }
  }
}
