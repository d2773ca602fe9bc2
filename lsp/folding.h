// Folding: every program from its \<< to its \>>, and every string over
// several lines.
#ifndef VELDOR_LSP_FOLDING_H_
#define VELDOR_LSP_FOLDING_H_

#include "lsp/protocol.h"

// textDocument/foldingRange.
json FoldingRanges(const DocumentRequest& request);

#endif  // VELDOR_LSP_FOLDING_H_
