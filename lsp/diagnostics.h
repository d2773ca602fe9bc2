// The checker's findings as the editor's diagnostics.
#ifndef VELDOR_LSP_DIAGNOSTICS_H_
#define VELDOR_LSP_DIAGNOSTICS_H_

#include <vector>

#include "language/finding.h"
#include "lsp/protocol.h"

// The findings of `program` sorted by position, as the checker reports
// them.
std::vector<const Finding*> SortedFindings(const Program& program);

// Cuts `sorted` to its first kMaxFindings, and gives how many findings
// of `program` are not in it, those its model did not keep included.
std::uint64_t CutFindings(const Program& program,
                          std::vector<const Finding*>* sorted);

// The diagnostic that stands for `left_out` findings not shown, at the
// offset `at`: behind the last shown, where the marks stop and where the
// list sorted by position ends (the model keeps no place of those left
// out).
json LeftOutJson(std::uint64_t left_out, std::uint64_t at,
                 PositionMapper* mapper);

// One finding as a diagnostic: the range of its whole token, its
// severity as the table of kinds gives it, its kind as the code and
// VELDOR-check as the source.
json DiagnosticJson(const Finding& finding, PositionMapper* mapper);

// The params of textDocument/publishDiagnostics for `document`: the
// findings of VELDOR-check, none when nothing is found, the first
// kMaxFindings of them where there are more, and one more diagnostic
// then at the first left out saying how many were and that VELDOR-check
// lists them all.
json PublishParams(const std::string& uri, Document* document,
                   const std::string& main_name, Encoding encoding);

#endif  // VELDOR_LSP_DIAGNOSTICS_H_
