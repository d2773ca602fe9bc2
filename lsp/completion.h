// Completion of label names behind GOTOGL, and of the two keywords.
#ifndef VELDOR_LSP_COMPLETION_H_
#define VELDOR_LSP_COMPLETION_H_

#include "lsp/protocol.h"

// textDocument/completion. Behind a GOTOGL (in its name, or in the
// whitespace before it), the labels' names and the main function's;
// where an ordinary token or a keyword is written, GLABEL and GOTOGL;
// nothing in a string, a comment or a new label's name.
json Completion(const DocumentRequest& request);

// The capability completionProvider: no trigger characters.
json CompletionOptions(const ClientOptions& client);

#endif  // VELDOR_LSP_COMPLETION_H_
