// The server's part in the workspace's programs: the files it is told
// changed, the watchers it asks the client for, and what it logs of the
// files it cannot read.
#include "lsp/server.h"

#include <string>
#include <vector>

namespace {

// The protocol's type of a window/logMessage that warns.
constexpr int kMessageWarning = 2;

}  // namespace

// Reads again from disk the listed programs that changed there and are
// not open; the listed open ones are then checked again.
void Server::WatchedFilesChanged(const json& params) {
  auto changes = params.find("changes");
  if (!params.is_object() || changes == params.end() || !changes->is_array())
    throw RequestError{kInvalidParams, "no array changes"};
  for (const json& change : *changes) {
    if (!change.is_object())
      continue;
    auto uri = change.find("uri");
    if (uri != change.end() && uri->is_string())
      TouchWorkspace(uri->get<std::string>());
  }
}

// Where `uri` is a listed program: takes its text from the disk where it
// is not open (and lets the disk's copy go where it is), and checks every
// listed open document again, since its findings depend on it.
void Server::TouchWorkspace(const std::string& uri) {
  if (!workspace_.Lists(uri))
    return;
  std::vector<std::string> log;
  workspace_.Reread(uri, documents_, client_.line_ends, &log);
  Log(log);
  workspace_.ListedOpen(documents_, &unpublished_);
  let_go_ = true;
}

// Asks the client to tell of changes of the listed programs' files, in
// place of what it was asked before, where it can be asked and
// initialized has come.
void Server::WatchPrograms() {
  if (!client_.watch_files || !ready_)
    return;
  static const char kWatchId[] = "veldor-programs";
  static const char kMethod[] = "workspace/didChangeWatchedFiles";
  if (watching_)
    Send({{"jsonrpc", "2.0"},
          {"id", next_request_++},
          {"method", "client/unregisterCapability"},
          {"params",
           {{"unregisterations", {{{"id", kWatchId}, {"method", kMethod}}}}}}});
  json watchers = workspace_.Watchers(client_.relative_patterns);
  watching_ = !watchers.empty();
  if (!watching_)
    return;
  Send({{"jsonrpc", "2.0"},
        {"id", next_request_++},
        {"method", "client/registerCapability"},
        {"params",
         {{"registrations",
           {{{"id", kWatchId},
             {"method", kMethod},
             {"registerOptions", {{"watchers", watchers}}}}}}}}});
}

// Tells the client each of `texts`, warnings for its log.
void Server::Log(const std::vector<std::string>& texts) {
  for (const std::string& text : texts)
    Send({{"jsonrpc", "2.0"},
          {"method", "window/logMessage"},
          {"params", {{"type", kMessageWarning}, {"message", text}}}});
}
