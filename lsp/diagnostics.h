// The checker's findings as the editor's diagnostics.
#ifndef VELDOR_LSP_DIAGNOSTICS_H_
#define VELDOR_LSP_DIAGNOSTICS_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "language/finding.h"
#include "language/program.h"
#include "lsp/protocol.h"

struct ProgramsTogether;

// The findings of `program` sorted by position, as the checker reports
// them.
std::vector<const Finding*> SortedFindings(const Program& program);

// The findings an editor shows of `program`, whose text is `text`: as
// SortedFindings gives them, with the checker's switches in its comments
// applied, and where `together` is given, judged among the programs of
// the workspace first, as the checker judges several. Findings made by
// the switches (unused-switch) or by the programs together
// (segment-clash) are held in `made`, which must outlive the result.
std::vector<const Finding*> ShownFindings(
    const Program& program, const std::string& text, Findings* made,
    const ProgramsTogether* together = nullptr);

// The texts of findings as the editor shows them: where a text names a
// line (the first definition of a label defined again), the line is
// counted as the client counts lines, which the checker's text, counting
// line feeds alone, may not be.
class FindingTexts {
 public:
  FindingTexts(const Program& program, const LineIndex& lines)
      : program_(program), lines_(lines) {}

  std::string Of(const Finding& finding);

 private:
  const Program& program_;
  const LineIndex& lines_;
  // The offset of each label's first definition, made at the first need.
  std::unordered_map<std::string, std::uint64_t> first_;
};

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
// severity as the table of kinds gives it, its kind as the code,
// VELDOR-check as the source and its text as `texts` gives it.
json DiagnosticJson(const Finding& finding, FindingTexts* texts,
                    PositionMapper* mapper);

// The params of textDocument/publishDiagnostics for `document`: the
// findings of VELDOR-check, none when nothing is found, the first
// kMaxFindings of them where there are more, and one more diagnostic
// then at the first left out saying how many were and that VELDOR-check
// lists them all.
json PublishParams(const std::string& uri, Document* document,
                   const std::string& main_name, Encoding encoding,
                   const ProgramsTogether* together = nullptr);

// The whole textDocument/publishDiagnostics notification for `document`,
// as the text sent: the bytes of PublishParams in its message, as the
// server dumps it, written out directly: a keystroke in a program with
// thousands of findings builds no JSON object for them.
std::string PublishMessage(const std::string& uri, Document* document,
                           const std::string& main_name, Encoding encoding,
                           const ProgramsTogether* together = nullptr);

#endif  // VELDOR_LSP_DIAGNOSTICS_H_
