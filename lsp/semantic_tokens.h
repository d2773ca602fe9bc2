// Semantic tokens: the text coloured as the converter reads it, for an
// editor that has no grammar of this language.
#ifndef VELDOR_LSP_SEMANTIC_TOKENS_H_
#define VELDOR_LSP_SEMANTIC_TOKENS_H_

#include "lsp/protocol.h"

// The capability semanticTokensProvider: whole documents and ranges,
// and the legend: the token types, the protocol's own where it has one
// (keyword, string, comment, number), and label and delimiter; the one
// modifier, declaration, on a label's name where it is defined.
json SemanticTokensOptions(const ClientOptions& client);

// textDocument/semanticTokens/full, and .../range with `range` set.
json SemanticTokens(const DocumentRequest& request, bool range);

#endif  // VELDOR_LSP_SEMANTIC_TOKENS_H_
