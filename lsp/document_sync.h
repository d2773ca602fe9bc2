// The open documents kept in step with the client's: didOpen, didChange
// and didClose, each read whole before anything changes.
#ifndef VELDOR_LSP_DOCUMENT_SYNC_H_
#define VELDOR_LSP_DOCUMENT_SYNC_H_

#include <optional>
#include <string>

#include "lsp/documents.h"
#include "lsp/protocol.h"

// The capability textDocumentSync: open and close, changes as ranges.
json DocumentSyncOptions();

// textDocument/didOpen: opens a document, or opens it anew. One that
// cannot be read leaves the document as it was (a RequestError). The
// uri opened.
std::string OpenDocument(const json& params, const ClientOptions& client,
                         Documents* documents);

// What a didChange did: the document it changed, and whether its program
// model was let go, to be read again when next asked for.
struct ChangedDocument {
  std::string uri;
  bool model_let_go;
};

// textDocument/didChange: applies the changes in order, each on the text
// the ones before it left. All are read before the first is applied:
// where one cannot be, none is, and the version stays (a RequestError).
ChangedDocument ChangeDocument(const json& params, const ClientOptions& client,
                               Documents* documents);

// textDocument/didClose: the uri closed, or none where it was not open.
std::optional<std::string> CloseDocument(const json& params,
                                         Documents* documents);

#endif  // VELDOR_LSP_DOCUMENT_SYNC_H_
