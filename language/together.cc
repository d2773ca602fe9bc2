// The findings that only several programs together show.
#include "language/together.h"

#include <algorithm>
#include <utility>

// Indexes, by name, every segment that a group of programs stores, then corrects one program's
// findings by what the others store. The constructor fills the table once, program by program,
// each main function's name before its labels. Judge looks names up through StoredElsewhere, drops
// undefined-label findings that another program answers and adds a clash for each name stored on
// both sides.
SegmentsTogether::SegmentsTogether(std::vector<ProgramAmong> programs,
                                   std::string (*show)(const std::string&),
                                   LineOf line_of)
    : programs_(std::move(programs)), show_(show), line_of_(std::move(line_of)) {
  for (std::size_t i = 0; i < programs_.size(); ++i) {
    stored_[programs_[i].main_name].push_back({i, Position{1, 1, 0}, 0, true});
    for (const Label& label : programs_[i].program->labels)
      stored_[label.name].push_back(
          {i, label.name_span.start, label.name_span.end, false});
  }
}

const StoredAt* SegmentsTogether::StoredElsewhere(const std::string& name,
                                                  std::size_t self) const {
  auto it = stored_.find(name);
  if (it == stored_.end())
    return nullptr;
  // Entries stand in program order, so the first other program wins: with A stored by programs 0,
  // 0 and 2, program 0 is given 2's entry and program 2 the first of 0's.
  for (const StoredAt& s : it->second) {
    if (s.program != self)
      return &s;
  }
  return nullptr;
}

void SegmentsTogether::Judge(std::size_t self, Findings* findings) const {
  findings->erase(
      std::remove_if(findings->begin(), findings->end(),
                     [&](const Finding& f) {
                       return f.kind == FindingKind::kUndefinedLabel &&
                              StoredElsewhere(f.name, self) != nullptr;
                     }),
      findings->end());
  // Each definition of this program, the main function's first.
  auto clash = [&](const std::string& name, Position at, std::uint64_t end) {
    const StoredAt* other = StoredElsewhere(name, self);
    if (other == nullptr)
      return;
    findings->push_back(MakeFinding(
        FindingKind::kSegmentClash, at, end,
        {show_(name), show_(programs_[other->program].file),
         std::to_string(line_of_ ? line_of_(other->program, other->at)
                                 : other->at.line)}));
  };
  const ProgramAmong& program = programs_[self];
  // The main function's name has no token in the source, so its clash is placed at the start with
  // an empty span.
  clash(program.main_name, Position{1, 1, 0}, 0);
  for (const Label& label : program.program->labels)
    clash(label.name, label.name_span.start, label.name_span.end);
}
