// Dispatch and lifecycle: what each message is, which part answers it,
// and what is refused before initialize and after shutdown.
#include "lsp/server.h"

#include <optional>
#include <string>
#include <utility>

#include "lsp/body_bounds.h"
#include "lsp/diagnostics.h"
#include "lsp/document_sync.h"
#include "lsp/routes.h"
#include "lsp/settings.h"

namespace {

// The protocol's type of a window/logMessage that reports an error.
constexpr int kMessageError = 1;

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
    Reply(id, {{"capabilities", Capabilities(client_)},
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
  const Route* route = RouteOf(method);
  if (route == nullptr)
    throw RequestError{kMethodNotFound, "no method " + method};
  const std::string& uri = StringMember(params.at("textDocument"), "uri");
  auto document = documents_.find(uri);
  if (document == documents_.end())
    throw RequestError{kInvalidParams, "not an open document: " + uri};
  std::unique_ptr<ProgramsTogether> together =
      workspace_.Together(uri, &documents_);
  DocumentRequest request{uri, &document->second,
                          workspace_.MainNameOf(uri, main_name_), client_,
                          params, together.get()};
  return route->answer(request);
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
  ReadClientOptions(params, &client_);
  workspace_.TakeFolder(params);
  if (const json* options = Member(params, {"initializationOptions"}))
    TakeSettings(*options);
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
  const std::string* name = MainFunctionName(settings);
  if (!listed && (name == nullptr || *name == main_name_))
    return;
  if (name != nullptr)
    main_name_ = *name;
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
  Send(ConfigurationRequest(id));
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

void Server::Open(const json& params) {
  std::string uri = OpenDocument(params, client_, &documents_);
  unpublished_.insert(uri);
  TouchWorkspace(uri);
}

void Server::Change(const json& params) {
  ChangedDocument changed = ChangeDocument(params, client_, &documents_);
  let_go_ |= changed.model_let_go;
  unpublished_.insert(changed.uri);
  // The others listed with it are judged against its new text.
  workspace_.ListedOpen(documents_, &unpublished_);
}

void Server::Close(const json& params) {
  std::optional<std::string> uri = CloseDocument(params, &documents_);
  if (!uri)
    return;
  unpublished_.erase(*uri);
  let_go_ = true;
  // Its text is the disk's again.
  TouchWorkspace(*uri);
  // Its diagnostics go with it.
  Send({{"jsonrpc", "2.0"},
        {"method", "textDocument/publishDiagnostics"},
        {"params", {{"uri", *uri}, {"diagnostics", json::array()}}}});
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
