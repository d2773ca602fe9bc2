// Going from a jump to its label and back: definition, references,
// highlights, and the outline of the segments.
#ifndef VELDOR_LSP_NAVIGATION_H_
#define VELDOR_LSP_NAVIGATION_H_

#include <string>
#include <utility>
#include <vector>

#include "language/program.h"
#include "lsp/protocol.h"

// The name under the cursor: a label's or a jump's, the cursor on the
// name or on its keyword, or touching either's end.
struct NameTarget {
  bool found = false;
  bool on_label = false;  // a label definition, else a jump
  std::string name;
  Span name_span;
};
NameTarget NameAt(const Program& program, std::uint64_t offset);

// The labels named `name`, compared byte for byte: the one the
// calculator keeps (KeptLabel: the last, whose store comes last) first,
// then the others in the order they stand.
std::vector<const Label*> DefinitionsOf(const Program& program,
                                        const std::string& name);

// The jumps to `name`, in the order they stand.
std::vector<const Jump*> JumpsTo(const Program& program,
                                 const std::string& name);

// The places of `name`: its labels' names (where `with_labels`) and its
// jumps', in the order they stand, each marked whether it is a label's.
std::vector<std::pair<const Span*, bool>> PlacesOf(const Program& program,
                                                   const std::string& name,
                                                   bool with_labels);

struct StoredAt;
struct ProgramsTogether;

// Where another program of the workspace stores `name`, where the
// request's document is one of the programs the settings list and
// another stores it; else null.
const StoredAt* StoredByOther(const DocumentRequest& request,
                              const std::string& name);

// The offset where `stored` begins in its program's text: its label's
// name, or the main function's first segment.
std::uint64_t StoredOffset(const ProgramsTogether& together,
                           const StoredAt& stored);

// A location from `start` to `end` (offsets) in the program `program` of
// the request's together.
json OtherLocation(const DocumentRequest& request, std::size_t program,
                   std::uint64_t start, std::uint64_t end);

// textDocument/definition, references, documentHighlight and
// documentSymbol.
json Definition(const DocumentRequest& request);
json References(const DocumentRequest& request);
json Highlights(const DocumentRequest& request);
json Symbols(const DocumentRequest& request);

#endif  // VELDOR_LSP_NAVIGATION_H_
