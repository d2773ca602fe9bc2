// Dispatch and lifecycle: what each message is, which part answers it,
// and what is refused before initialize and after shutdown.
#include "lsp/server.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "lsp/body_bounds.h"
#include "lsp/code_actions.h"
#include "lsp/completion.h"
#include "lsp/diagnostics.h"
#include "lsp/folding.h"
#include "lsp/formatting.h"
#include "lsp/hover.h"
#include "lsp/navigation.h"
#include "lsp/rename.h"
#include "lsp/semantic_tokens.h"

namespace {

// The protocol's kind of text document sync: changes as ranges.
constexpr int kSyncIncremental = 2;

// The protocol's type of a window/logMessage that reports an error.
constexpr int kMessageError = 1;

// The most changes of one didChange the program model follows one by
// one.
constexpr std::size_t kChangesFollowed = 16;

// The member at `path` of `object`, or nullptr where any step is missing
// or not an object.
const json* Member(const json& object, std::initializer_list<const char*> path) {
  const json* at = &object;
  for (const char* name : path) {
    if (!at->is_object())
      return nullptr;
    auto it = at->find(name);
    if (it == at->end())
      return nullptr;
    at = &*it;
  }
  return at;
}

// Whether the member at `path` is true.
bool Flag(const json& object, std::initializer_list<const char*> path) {
  const json* at = Member(object, path);
  return at != nullptr && at->is_boolean() && at->get<bool>();
}

// Whether the member at `path` is an array that holds `value`.
bool Lists(const json& object, std::initializer_list<const char*> path,
           const char* value) {
  const json* at = Member(object, path);
  if (at == nullptr || !at->is_array())
    return false;
  for (const json& item : *at) {
    if (item == value)
      return true;
  }
  return false;
}

// The member `name` of `object` as an object, or InvalidParams.
const json& ObjectMember(const json& object, const char* name) {
  const json* at = Member(object, {name});
  if (at == nullptr || !at->is_object())
    throw RequestError{kInvalidParams, std::string("no object ") + name};
  return *at;
}

// A change as the client sent it, every part of it read; InvalidParams
// where one is missing or of the wrong type.
TextChange ReadChange(const json& change) {
  if (!change.is_object())
    throw RequestError{kInvalidParams, "a change must be an object"};
  TextChange c;
  c.text = StringMember(change, "text");
  if (change.contains("range")) {
    const json& range = ObjectMember(change, "range");
    c.whole = false;
    c.start = ReadPosition(ObjectMember(range, "start"));
    c.end = ReadPosition(ObjectMember(range, "end"));
  }
  return c;
}

// The features that answer a request about one open document.
using Feature = json (*)(const DocumentRequest&);
struct DocumentFeature {
  const char* method;
  Feature answer;
};
json FullTokens(const DocumentRequest& r) { return SemanticTokens(r, false); }
json RangeTokens(const DocumentRequest& r) { return SemanticTokens(r, true); }
constexpr DocumentFeature kDocumentFeatures[] = {
    {"textDocument/definition", Definition},
    {"textDocument/references", References},
    {"textDocument/documentHighlight", Highlights},
    {"textDocument/documentSymbol", Symbols},
    {"textDocument/prepareRename", PrepareRename},
    {"textDocument/rename", Rename},
    {"textDocument/hover", Hover},
    {"textDocument/completion", Completion},
    {"textDocument/foldingRange", FoldingRanges},
    {"textDocument/semanticTokens/full", FullTokens},
    {"textDocument/semanticTokens/range", RangeTokens},
    {"textDocument/codeAction", CodeActions},
    {"textDocument/formatting", Formatting},
    {"textDocument/rangeFormatting", RangeFormatting},
    {"textDocument/onTypeFormatting", OnTypeFormatting},
};

// A name, and the lines it stands for.
struct KnownLineEnds {
  const char* name;
  LineEnds ends;
};
// The values of the initialization option lineEnds.
constexpr KnownLineEnds kLineEndsOptions[] = {
    {"lf", LineEnds::kLineFeed},
    {"protocol", LineEnds::kProtocol},
};
// Clients by the name they give in clientInfo: Neovim, newer Eglot and
// Helix end lines at line feeds alone, VS Code as the protocol does.
constexpr KnownLineEnds kClientLineEnds[] = {
    {"Neovim", LineEnds::kLineFeed},
    {"Eglot", LineEnds::kLineFeed},
    {"helix", LineEnds::kLineFeed},
    {"Visual Studio Code", LineEnds::kProtocol},
};

// Takes the line ends of `value` where it is a name of `table`; false
// where it is none.
template <std::size_t N>
bool TakeKnown(const json* value, const KnownLineEnds (&table)[N],
               ClientOptions* client) {
  if (value == nullptr || !value->is_string())
    return false;
  for (const KnownLineEnds& known : table) {
    if (*value == known.name) {
      client->line_ends = known.ends;
      client->line_ends_known = true;
      return true;
    }
  }
  return false;
}

}  // namespace

void Server::Send(const json& message) {
  // Names and texts are the document's own bytes, which JSON took as
  // UTF-8; whatever is not is replaced rather than refused.
  send_(message.dump(-1, ' ', false, json::error_handler_t::replace));
}

void Server::Reply(const json& id, json result) {
  Send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void Server::ReplyError(const json& id, int code, const std::string& message) {
  Send({{"jsonrpc", "2.0"},
        {"id", id},
        {"error", {{"code", code}, {"message", message}}}});
}

void Server::Take(const Frame& frame) {
  if (frame.kind == Frame::kBadHeader) {
    ReplyError(nullptr, kParseError, "a header that is not one");
    return;
  }
  if (frame.kind == Frame::kTooLarge) {
    ReplyError(nullptr, kInvalidRequest,
               "a message longer than " + std::to_string(kMaxMessage) +
                   " bytes, refused");
    return;
  }
  // A body whose tree would be many times its size is refused before
  // the tree is built.
  switch (WeighBody(frame.body)) {
    case BodyWeight::kBounded:
      break;
    case BodyWeight::kNotJson:
      ReplyError(nullptr, kParseError, "a message that is not JSON");
      return;
    case BodyWeight::kTooDeep:
      ReplyError(nullptr, kInvalidRequest,
                 "a message nested deeper than " + std::to_string(kMaxNesting) +
                     " arrays and objects, refused");
      return;
    case BodyWeight::kTooManyValues:
      ReplyError(nullptr, kInvalidRequest,
                 "a message of more than one number, array or object in " +
                     std::to_string(kBytesPerValue) +
                     " bytes, refused: its tree would be many times its size");
      return;
  }
  json message = json::parse(frame.body, nullptr, false);
  if (message.is_discarded()) {
    ReplyError(nullptr, kParseError, "a message that is not JSON");
    return;
  }
  Dispatch(message);
}

void Server::Dispatch(const json& message) {
  if (!message.is_object()) {
    ReplyError(nullptr, kInvalidRequest, "a message must be an object");
    return;
  }
  auto id = message.find("id");
  bool has_id = id != message.end();
  bool sound_id = has_id && (id->is_string() || id->is_number_integer());
  auto method = message.find("method");
  if (method == message.end()) {
    if (sound_id && (message.contains("result") || message.contains("error")))
      Response(message);
    else
      ReplyError(sound_id ? *id : json(nullptr), kInvalidRequest,
                 "a message with no method that is no response");
    return;
  }
  if (!method->is_string() || (has_id && !sound_id)) {
    ReplyError(sound_id ? *id : json(nullptr), kInvalidRequest,
               "a request needs a method and an id, a string or an integer");
    return;
  }
  static const json kNoParams = json::object();
  auto params = message.find("params");
  // Null params, as some clients send them, stand for none.
  const json& p =
      params == message.end() || params->is_null() ? kNoParams : *params;
  if (!p.is_object() && !p.is_array()) {
    if (has_id)
      ReplyError(*id, kInvalidParams, "params must be an object or an array");
    return;
  }
  const std::string& name = method->get_ref<const std::string&>();
  if (has_id)
    Request(*id, name, p);
  else
    Notification(name, p);
}

void Server::Request(const json& id, const std::string& method,
                     const json& params) {
  // A request is answered about the newest text, whose diagnostics the
  // client has by then.
  Flush();
  if (method == "initialize") {
    if (initialized_) {
      ReplyError(id, kInvalidRequest, "initialize came already");
      return;
    }
    try {
      Initialize(params);
    } catch (const json::exception&) {
      // What cannot be read of the client's capabilities is taken as
      // not offered.
    }
    initialized_ = true;
    Reply(id, {{"capabilities", Capabilities()},
               {"serverInfo",
                {{"name", "VELDOR-lsp"}, {"version", VELDOR_VERSION}}}});
    return;
  }
  if (!initialized_) {
    ReplyError(id, kServerNotInitialized, "initialize must come first");
    return;
  }
  if (shut_down_) {
    ReplyError(id, kInvalidRequest, "shutdown came already: only exit may follow");
    return;
  }
  if (method == "shutdown") {
    shut_down_ = true;
    Reply(id, nullptr);
    return;
  }
  try {
    Reply(id, Answer(method, params));
  } catch (const RequestError& e) {
    ReplyError(id, e.code, e.message);
  } catch (const json::exception& e) {
    ReplyError(id, kInvalidParams, e.what());
  }
}

// The result of a request about a document, or a RequestError.
json Server::Answer(const std::string& method, const json& params) {
  for (const DocumentFeature& feature : kDocumentFeatures) {
    if (method != feature.method)
      continue;
    const std::string& uri = StringMember(params.at("textDocument"), "uri");
    auto document = documents_.find(uri);
    if (document == documents_.end())
      throw RequestError{kInvalidParams, "not an open document: " + uri};
    std::unique_ptr<ProgramsTogether> together =
        workspace_.Together(uri, &documents_);
    DocumentRequest request{uri, &document->second,
                            workspace_.MainNameOf(uri, main_name_), client_,
                            params, together.get()};
    return feature.answer(request);
  }
  throw RequestError{kMethodNotFound, "no method " + method};
}

void Server::Notification(const std::string& method, const json& params) {
  if (method == "exit") {
    done_ = true;
    return;
  }
  // Before initialize and after shutdown, notifications are dropped.
  if (!initialized_ || shut_down_)
    return;
  try {
    if (method == "initialized") {
      ready_ = true;
      AskConfiguration();
      WatchPrograms();
    }
    else if (method == "textDocument/didOpen")
      Open(params);
    else if (method == "textDocument/didChange")
      Change(params);
    else if (method == "textDocument/didClose")
      Close(params);
    else if (method == "workspace/didChangeConfiguration")
      ChangeConfiguration(params);
    else if (method == "workspace/didChangeWatchedFiles")
      WatchedFilesChanged(params);
    // Any other notification, $/ ones included, is ignored.
  } catch (const RequestError& e) {
    // A notification has no answer: one that cannot be read whole is
    // applied not at all, and the client's log says so.
    Refuse(method, params, e.message);
  } catch (const json::exception& e) {
    Refuse(method, params, e.what());
  }
}

// Tells the client that the notification `method` was refused, and why.
void Server::Refuse(const std::string& method, const json& params,
                    const std::string& why) {
  std::string about = method;
  const json* uri = Member(params, {"textDocument", "uri"});
  if (uri != nullptr && uri->is_string())
    about += " of " + uri->get<std::string>();
  std::string text = about + " refused, nothing of it applied: " + why;
  if (method == "textDocument/didChange")
    text += ". The editor's text and the server's may now differ: close the "
            "document and open it again";
  Send({{"jsonrpc", "2.0"},
        {"method", "window/logMessage"},
        {"params", {{"type", kMessageError}, {"message", text}}}});
}

void Server::Response(const json& message) {
  const json& id = message.at("id");
  if (!id.is_number_integer())
    return;
  auto asked = asked_configuration_.find(id.get<std::int64_t>());
  if (asked == asked_configuration_.end())
    return;
  asked_configuration_.erase(asked);
  const json* result = Member(message, {"result"});
  if (result != nullptr && result->is_array() && !result->empty())
    TakeSettings((*result)[0]);
}

void Server::Initialize(const json& params) {
  if (!params.is_object())
    return;
  static const json kNone = json::object();
  const json* found = Member(params, {"capabilities"});
  const json& c = found != nullptr ? *found : kNone;
  if (Lists(c, {"general", "positionEncodings"}, "utf-8"))
    client_.encoding = Encoding::kUtf8;
  client_.markdown_hover =
      Lists(c, {"textDocument", "hover", "contentFormat"}, "markdown");
  client_.hierarchical_symbols = Flag(
      c, {"textDocument", "documentSymbol", "hierarchicalDocumentSymbolSupport"});
  client_.line_folding_only =
      Flag(c, {"textDocument", "foldingRange", "lineFoldingOnly"});
  client_.configuration = Flag(c, {"workspace", "configuration"});
  client_.watch_files =
      Flag(c, {"workspace", "didChangeWatchedFiles", "dynamicRegistration"});
  client_.relative_patterns =
      Flag(c, {"workspace", "didChangeWatchedFiles", "relativePatternSupport"});
  client_.prepare_rename = Flag(c, {"textDocument", "rename", "prepareSupport"});
  TakeLineEnds(params);
  workspace_.TakeFolder(params);
  if (const json* options = Member(params, {"initializationOptions"}))
    TakeSettings(*options);
}

// How the client counts lines: as its initialization option lineEnds
// says, else as the client is known to count them by its name, else not
// known.
void Server::TakeLineEnds(const json& params) {
  if (TakeKnown(Member(params, {"initializationOptions", "lineEnds"}),
                kLineEndsOptions, &client_))
    return;
  TakeKnown(Member(params, {"clientInfo", "name"}), kClientLineEnds, &client_);
}

json Server::Capabilities() const {
  json rename = true;
  if (client_.prepare_rename)
    rename = {{"prepareProvider", true}};
  return {
      {"positionEncoding",
       client_.encoding == Encoding::kUtf8 ? "utf-8" : "utf-16"},
      {"textDocumentSync", {{"openClose", true}, {"change", kSyncIncremental}}},
      {"definitionProvider", true},
      {"referencesProvider", true},
      {"documentHighlightProvider", true},
      {"documentSymbolProvider", true},
      {"renameProvider", rename},
      {"hoverProvider", true},
      {"completionProvider", json::object()},
      {"foldingRangeProvider", true},
      {"semanticTokensProvider",
       {{"legend", SemanticTokensLegend()}, {"full", true}, {"range", true}}},
      {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
      {"documentFormattingProvider", true},
      {"documentRangeFormattingProvider", true},
      {"documentOnTypeFormattingProvider", OnTypeFormattingOptions()},
  };
}

// Takes the main function's name and the workspace's programs from
// `settings`, the section veldor of the client's settings, where it
// gives them; every open document is then checked again.
void Server::TakeSettings(const json& settings) {
  bool listed = workspace_.TakeSettings(settings);
  if (listed) {
    std::vector<std::string> log;
    workspace_.ReadUnopened(documents_, client_.line_ends, &log);
    Log(log);
    WatchPrograms();
  }
  const json* name = Member(settings, {"mainFunctionName"});
  if (!listed && (name == nullptr || !name->is_string() ||
                  name->get_ref<const std::string&>() == main_name_))
    return;
  if (name != nullptr && name->is_string())
    main_name_ = name->get<std::string>();
  let_go_ = !documents_.empty();  // every model is read again
  for (const auto& [uri, document] : documents_)
    unpublished_.insert(uri);
}

// Asks the client for the section veldor of its settings, where it can
// be asked.
void Server::AskConfiguration() {
  if (!client_.configuration)
    return;
  std::int64_t id = next_request_++;
  asked_configuration_.insert(id);
  Send({{"jsonrpc", "2.0"},
        {"id", id},
        {"method", "workspace/configuration"},
        {"params", {{"items", {{{"section", "veldor"}}}}}}});
}

void Server::ChangeConfiguration(const json& params) {
  // A client that can be asked is asked; its notification may carry
  // nothing.
  if (client_.configuration) {
    AskConfiguration();
    return;
  }
  if (const json* section = Member(params, {"settings", "veldor"}))
    TakeSettings(*section);
}

// Opens a document, or opens it anew. All of it is read before anything
// changes: one that cannot be leaves the document as it was.
void Server::Open(const json& params) {
  const json& item = ObjectMember(params, "textDocument");
  const std::string& uri = StringMember(item, "uri");
  Document document;
  document.text = StringMember(item, "text");
  document.lines = LineIndex(document.text, client_.line_ends);
  const json* version = Member(item, {"version"});
  if (version != nullptr && version->is_number_integer())
    document.version = version->get<std::int64_t>();
  documents_[uri] = std::move(document);
  unpublished_.insert(uri);
  TouchWorkspace(uri);
}

// Applies the changes of a document in order, each on the text the ones
// before it left. All are read before the first is applied: where one
// cannot be, none is, and the version stays.
void Server::Change(const json& params) {
  const json& item = ObjectMember(params, "textDocument");
  const std::string& uri = StringMember(item, "uri");
  auto document = documents_.find(uri);
  if (document == documents_.end())
    throw RequestError{kInvalidParams, "not an open document"};
  const json* changes = Member(params, {"contentChanges"});
  if (changes == nullptr || !changes->is_array())
    throw RequestError{kInvalidParams, "no array contentChanges"};
  std::vector<TextChange> read;
  for (const json& change : *changes) {
    try {
      read.push_back(ReadChange(change));
    } catch (const RequestError& e) {
      throw RequestError{e.code, "change " + std::to_string(read.size() + 1) +
                                     " of " + std::to_string(changes->size()) +
                                     ": " + e.message};
    }
  }
  // Each change stands on the text the ones before it left. The model
  // follows a few; after many it is read once, when next asked for.
  if (read.size() > kChangesFollowed)
    document->second.program.reset();
  for (const TextChange& c : read)
    ApplyChange(&document->second, c, client_.encoding);
  const json* version = Member(item, {"version"});
  if (version != nullptr && version->is_number_integer())
    document->second.version = version->get<std::int64_t>();
  // A model the changes could not follow is read again.
  let_go_ |= document->second.program == nullptr;
  unpublished_.insert(uri);
  // The others listed with it are judged against its new text.
  workspace_.ListedOpen(documents_, &unpublished_);
}

void Server::Close(const json& params) {
  const std::string& uri = StringMember(ObjectMember(params, "textDocument"), "uri");
  if (documents_.erase(uri) == 0)
    return;
  unpublished_.erase(uri);
  let_go_ = true;
  // Its text is the disk's again.
  TouchWorkspace(uri);
  // Its diagnostics go with it.
  Send({{"jsonrpc", "2.0"},
        {"method", "textDocument/publishDiagnostics"},
        {"params", {{"uri", uri}, {"diagnostics", json::array()}}}});
}

void Server::Flush() {
  std::set<std::string> unpublished;
  unpublished.swap(unpublished_);
  for (const std::string& uri : unpublished)
    Publish(uri);
}

void Server::Publish(const std::string& uri) {
  // Written out directly, the same bytes as Send would give the params
  // of PublishParams, at a fraction of the cost where findings are many.
  std::unique_ptr<ProgramsTogether> together =
      workspace_.Together(uri, &documents_);
  send_(PublishMessage(uri, &documents_.at(uri),
                       workspace_.MainNameOf(uri, main_name_),
                       client_.encoding, together.get()));
}
