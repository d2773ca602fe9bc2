// The table of requests about a document, and the capabilities made
// from it, so that what is answered and what is announced cannot drift
// apart.
#include "lsp/routes.h"

#include "lsp/code_actions.h"
#include "lsp/completion.h"
#include "lsp/document_sync.h"
#include "lsp/folding.h"
#include "lsp/formatting.h"
#include "lsp/hover.h"
#include "lsp/navigation.h"
#include "lsp/rename.h"
#include "lsp/semantic_tokens.h"

namespace {

// A capability that is announced as offered, with no options.
json Offered(const ClientOptions&) { return true; }

// The table holds plain function pointers that take the request alone, so these two wrappers fix
// the flag that tells a range from the whole document.
json FullTokens(const DocumentRequest& r) { return SemanticTokens(r, false); }
json RangeTokens(const DocumentRequest& r) { return SemanticTokens(r, true); }

// Rows that share a capability must name the same options function: Capabilities writes the member
// once for each row, so with different values the later row would win unnoticed.
constexpr Route kRoutes[] = {
    {"textDocument/definition", Definition, "definitionProvider", Offered},
    {"textDocument/references", References, "referencesProvider", Offered},
    {"textDocument/documentHighlight", Highlights, "documentHighlightProvider",
     Offered},
    {"textDocument/documentSymbol", Symbols, "documentSymbolProvider", Offered},
    {"textDocument/prepareRename", PrepareRename, "renameProvider",
     RenameOptions},
    {"textDocument/rename", Rename, "renameProvider", RenameOptions},
    {"textDocument/hover", Hover, "hoverProvider", Offered},
    {"textDocument/completion", Completion, "completionProvider",
     CompletionOptions},
    {"textDocument/foldingRange", FoldingRanges, "foldingRangeProvider",
     Offered},
    {"textDocument/semanticTokens/full", FullTokens, "semanticTokensProvider",
     SemanticTokensOptions},
    {"textDocument/semanticTokens/range", RangeTokens, "semanticTokensProvider",
     SemanticTokensOptions},
    {"textDocument/codeAction", CodeActions, "codeActionProvider",
     CodeActionOptions},
    {"textDocument/formatting", Formatting, "documentFormattingProvider",
     Offered},
    {"textDocument/rangeFormatting", RangeFormatting,
     "documentRangeFormattingProvider", Offered},
    {"textDocument/onTypeFormatting", OnTypeFormatting,
     "documentOnTypeFormattingProvider", OnTypeFormattingOptions},
};

}  // namespace

// The pointer leads into the constant table, so it stays valid for as long as the server runs and
// the caller frees nothing. Server::Answer turns a null into MethodNotFound.
const Route* RouteOf(const std::string& method) {
  for (const Route& route : kRoutes) {
    // This compares the characters of the string, not the pointers, and the case must match.
    if (method == route.method)
      return &route;
  }
  return nullptr;
}

// The answer depends on what the client said, so Server::Request calls this only after Initialize
// has tried to read the options.
json Capabilities(const ClientOptions& client) {
  json capabilities = {
      {"positionEncoding",
       client.encoding == Encoding::kUtf8 ? "utf-8" : "utf-16"},
      {"textDocumentSync", DocumentSyncOptions()},
  };
  // Assigning through the key adds the member or overwrites it: renameProvider is set by
  // prepareRename's row and again, to the same value, by rename's.
  for (const Route& route : kRoutes)
    capabilities[route.capability] = route.options(client);
  return capabilities;
}
