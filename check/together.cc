// The findings that only several programs together show, by the rule the
// language server follows too.
#include "check/together.h"

#include "language/together.h"

void CheckTogether(std::vector<ProgramInFile>* programs) {
  std::vector<ProgramAmong> among;
  for (const ProgramInFile& p : *programs)
    among.push_back({p.file, p.main_name, &p.program});
  SegmentsTogether together(std::move(among));
  for (std::size_t i = 0; i < programs->size(); ++i)
    together.Judge(i, &(*programs)[i].program.findings);
}
