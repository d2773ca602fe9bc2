// Formatting: the formatter's layout as the smallest edits that make the
// document formatted, for the whole document, for the lines a range
// touches, and as the user types (a line's indentation once its line
// end or its closing word is typed).
#ifndef VELDOR_LSP_FORMATTING_H_
#define VELDOR_LSP_FORMATTING_H_

#include "lsp/protocol.h"

// The characters on which the client asks for onTypeFormatting: the
// line end, and the last letter of each word that closes or continues a
// structure (END, NEXT, STEP, ELSE, THEN, UNTIL, REPEAT) and the last
// character of \>> and }.
json OnTypeFormattingOptions(const ClientOptions& client);

// textDocument/formatting.
json Formatting(const DocumentRequest& request);

// textDocument/rangeFormatting.
json RangeFormatting(const DocumentRequest& request);

// textDocument/onTypeFormatting.
json OnTypeFormatting(const DocumentRequest& request);

#endif  // VELDOR_LSP_FORMATTING_H_
