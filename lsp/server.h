// The language server: one message at a time in, its answers out, from
// the first initialize to the exit. It holds the open documents and what
// the client said in one object, and no state beyond it.
#ifndef VELDOR_LSP_SERVER_H_
#define VELDOR_LSP_SERVER_H_

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lsp/documents.h"
#include "lsp/framing.h"
#include "lsp/protocol.h"
#include "lsp/settings.h"
#include "lsp/workspace.h"

class Server {
 public:
  // `send` takes each message the server sends, its JSON text unframed.
  explicit Server(std::function<void(const std::string&)> send)
      : send_(std::move(send)) {}

  // Handles one frame of the input. The diagnostics of the documents it
  // opened or changed wait for Flush, or for the next request.
  void Take(const Frame& frame);

  // Publishes the diagnostics of every document opened or changed since
  // they were last published: once for the newest text, however many
  // changes came. Called when no more input is waiting.
  void Flush();

  // Whether exit has come, and the status to end with: 0 when shutdown
  // came before it, else 1.
  bool done() const { return done_; }
  int exit_status() const { return shut_down_ ? 0 : 1; }

  // Whether a document or a program model was let go since last asked:
  // room the heap may give back.
  bool TakeLetGo() { return std::exchange(let_go_, false); }

 private:
  void Dispatch(const json& message);
  void Request(const json& id, const std::string& method, const json& params);
  json Answer(const std::string& method, const json& params);
  void Notification(const std::string& method, const json& params);
  void Response(const json& message);
  void Initialize(const json& params);
  void Open(const json& params);
  void Change(const json& params);
  void Close(const json& params);
  void ChangeConfiguration(const json& params);
  void TakeSettings(const json& settings);
  void AskConfiguration();
  void WatchedFilesChanged(const json& params);
  void WatchPrograms();
  void TouchWorkspace(const std::string& uri);
  void Log(const std::vector<std::string>& texts);
  void Refuse(const std::string& method, const json& params,
              const std::string& why);
  void Publish(const std::string& uri);
  void Send(const json& message);
  void Reply(const json& id, json result);
  void ReplyError(const json& id, int code, const std::string& message);

  std::function<void(const std::string&)> send_;
  Documents documents_;
  Workspace workspace_;  // the programs the settings list
  std::set<std::string> unpublished_;  // opened or changed since published
  ClientOptions client_;
  std::string main_name_ = kDefaultMainName;
  bool initialized_ = false;  // initialize answered
  bool shut_down_ = false;    // shutdown answered
  bool done_ = false;         // exit came
  std::int64_t next_request_ = 1;  // the id of the next request sent
  std::set<std::int64_t> asked_configuration_;  // ids not yet answered
  bool let_go_ = false;  // a document or a model let go
  bool ready_ = false;     // initialized came: requests may be sent
  bool watching_ = false;  // the listed programs' watchers registered
};

#endif  // VELDOR_LSP_SERVER_H_
