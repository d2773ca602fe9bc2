// Renaming a label with all its jumps.
#ifndef VELDOR_LSP_RENAME_H_
#define VELDOR_LSP_RENAME_H_

#include <string>

#include "language/program.h"
#include "lsp/protocol.h"

// Why `name`, written as a label's or a jump's name, would not be read
// back as that one token, or "" where it would.
std::string WhyNotOneToken(const std::string& name);

// Why `name` cannot name a label in place of `old_name` in the request's
// document, or "" where it can: a name is one token that the reader
// reads back as it is, no other segment's, and none that a jump here
// reaches on another program.
std::string WhyNoLabelName(const DocumentRequest& request,
                           const std::string& old_name,
                           const std::string& name);

// The capability renameProvider: with prepareRename where the client
// can ask it.
json RenameOptions(const ClientOptions& client);

// textDocument/prepareRename and textDocument/rename; a refusal is a
// RequestError with the reason.
json PrepareRename(const DocumentRequest& request);
json Rename(const DocumentRequest& request);

#endif  // VELDOR_LSP_RENAME_H_
