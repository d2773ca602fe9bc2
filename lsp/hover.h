// What a jump reaches and what reaches a label, on hover.
#ifndef VELDOR_LSP_HOVER_H_
#define VELDOR_LSP_HOVER_H_

#include "lsp/protocol.h"

// textDocument/hover: on a jump, the label it reaches, its line counted
// from 1 and the first line of its segment, or that no label has that
// name; on a label, how many jumps reach it and the segment it starts.
// Null elsewhere.
json Hover(const DocumentRequest& request);

#endif  // VELDOR_LSP_HOVER_H_
