// The checker's findings as the editor's diagnostics.
#ifndef VELDOR_LSP_DIAGNOSTICS_H_
#define VELDOR_LSP_DIAGNOSTICS_H_

#include <string>
#include <vector>

#include "language/finding.h"
#include "lsp/protocol.h"

// The findings of `program` sorted by position, as the checker reports
// them.
std::vector<const Finding*> SortedFindings(const Program& program);

// One finding as a diagnostic: the range of its whole token, its
// severity as the table of kinds gives it, its kind as the code and
// VELDOR-check as the source.
json DiagnosticJson(const Finding& finding, PositionMapper* mapper);

// The params of textDocument/publishDiagnostics for `document`: every
// finding of VELDOR-check, none when nothing is found.
json PublishParams(const std::string& uri, Document* document,
                   const std::string& main_name, Encoding encoding);

// The whole textDocument/publishDiagnostics notification for `document`,
// as the text sent: the bytes of PublishParams in its message, as the
// server dumps it, written out directly: a keystroke in a program with
// thousands of findings builds no JSON object for them.
std::string PublishMessage(const std::string& uri, Document* document,
                           const std::string& main_name, Encoding encoding);

#endif  // VELDOR_LSP_DIAGNOSTICS_H_
