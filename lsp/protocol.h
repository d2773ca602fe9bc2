// What every part of the server shares: the JSON library, the protocol's
// error codes, what the client said it can do, and the reading of the
// parameters every request of a document has.
#ifndef VELDOR_LSP_PROTOCOL_H_
#define VELDOR_LSP_PROTOCOL_H_

#include <cstdint>
#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

#include "lsp/documents.h"
#include "lsp/positions.h"

using json = nlohmann::json;

struct ProgramsTogether;

// The protocol's error codes.
enum ErrorCode : int {
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kInternalError = -32603,
  kServerNotInitialized = -32002,
  kRequestFailed = -32803,
};

// A request that cannot be answered with a result: thrown by the
// features, answered by the server with the code and the message.
struct RequestError {
  int code;
  std::string message;
};

// What the client said it can do, as far as the answers depend on it.
struct ClientOptions {
  Encoding encoding = Encoding::kUtf16;
  bool markdown_hover = false;
  bool hierarchical_symbols = false;
  bool line_folding_only = false;
  bool configuration = false;  // workspace/configuration
  bool prepare_rename = false;
  // Whether the server may ask to be told of changes of files
  // (workspace/didChangeWatchedFiles), and with patterns relative to a
  // folder.
  bool watch_files = false;
  bool relative_patterns = false;
  // The outline in columns (the initialization option outline,
  // "columns"): one array a field, far shorter to write and to read than
  // an object a segment, for a program of tens of thousands of them.
  bool outline_in_columns = false;
  // How the client counts lines, and whether it said so or is known to
  // count so. Where it is not known, positions are the protocol's, and
  // no edit is offered that a lone CR could move (EditsMayMove).
  LineEnds line_ends = LineEnds::kProtocol;
  bool line_ends_known = false;
};

// One request about one open document, as the features see it.
struct DocumentRequest {
  const std::string& uri;
  Document* document;
  const std::string& main_name;
  const ClientOptions& client;
  const json& params;
  // The programs of the workspace judged together, where the document is
  // one the settings list; else null.
  const ProgramsTogether* together = nullptr;

  const Program& program() const { return ProgramOf(document, main_name); }

  // Positions in the document as the client counts them.
  PositionMapper mapper() const {
    return PositionMapper(document->text, document->lines, client.encoding);
  }
};

// Whether an edit of `document` that reaches `end` (an offset) could land
// elsewhere than meant in the client: where it has not said how it counts
// lines and the edit touches or stands behind a lone CR, which the
// protocol counts as a line end and most editors do not.
bool EditsMayMove(const DocumentRequest& request, std::uint64_t end);

// Why such an edit is refused, for the user to read.
std::string WhyEditsMayMove(const DocumentRequest& request);

// params.position as an offset in the document; InvalidParams where it
// is no position.
std::uint64_t OffsetParam(const DocumentRequest& request, const json& position);

// The range from `start` to `end` (offsets), as the protocol writes it.
json RangeJson(PositionMapper* mapper, std::uint64_t start, std::uint64_t end);

// A location in the request's document.
json LocationJson(const DocumentRequest& request, PositionMapper* mapper,
                  std::uint64_t start, std::uint64_t end);

// A position {line, character} as the protocol writes it; InvalidParams
// where `position` is none.
LinePosition ReadPosition(const json& position);

// The member `name` of `object` as a string, or InvalidParams.
const std::string& StringMember(const json& object, const char* name);

// The member `name` of `object` as an object, or InvalidParams.
const json& ObjectMember(const json& object, const char* name);

// The member at `path` of `object`, or nullptr where any step is missing
// or not an object.
const json* Member(const json& object, std::initializer_list<const char*> path);

#endif  // VELDOR_LSP_PROTOCOL_H_
