// Quick fixes for the findings: the nearest defined names for an
// undefined label, the byte-order mark removed, the missing \>> added,
// the pasted characters replaced by the program text's.
#ifndef VELDOR_LSP_CODE_ACTIONS_H_
#define VELDOR_LSP_CODE_ACTIONS_H_

#include <string>
#include <vector>

#include "lsp/protocol.h"

// The names of `labels` nearest to `name`, nearest first, at most three,
// none with more than half the bytes of the longer changed: an edit
// distance over the bytes in which a change of case alone costs half.
std::vector<std::string> NearestNames(const std::string& name,
                                      const std::vector<std::string>& labels);

// textDocument/codeAction: the quick fixes of the findings that touch
// the range.
json CodeActions(const DocumentRequest& request);

// The capability codeActionProvider: quick fixes.
json CodeActionOptions(const ClientOptions& client);

#endif  // VELDOR_LSP_CODE_ACTIONS_H_
