// The page's way into the language server: the editors' own server, its
// core without the streams of the command, one message at a time. The
// page's editor speaks to it through CodeMirror's client, so that the
// page and every editor are answered by the same server.
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "lsp/framing.h"
#include "lsp/server.h"

namespace {

// The messages the server sent for the last message it took, one a line
// (the server writes its JSON with no line feed in it), kept until the
// next call.
std::string answers;

// A failed allocation ends the server, and the instance with it; the page
// starts its client anew on a new instance.
[[noreturn]] void OutOfMemory() {
  std::exit(1);
}

// The server of this instance: it keeps the open documents from one
// message to the next. Made on first use, and again after an exit, as a
// process would be started again: the page moves its client between the
// page's instance and the worker's as a program grows and shrinks.
std::unique_ptr<Server> server;
Server& TheServer() {
  if (!server || server->done())
    server = std::make_unique<Server>([](const std::string& body) {
      if (!answers.empty())
        answers += '\n';
      answers += body;
    });
  return *server;
}

}  // namespace

// Hands the server the `size` bytes at `message`, one JSON-RPC message
// unframed, and gives every message it sent in return (responses,
// requests and notifications such as publishDiagnostics), one a line.
// Valid until the next call.
extern "C" const char* veldor_lsp(const char* message, unsigned long size) {
  std::set_new_handler(OutOfMemory);
  answers.clear();
  TheServer().Take({Frame::kMessage, std::string(message, size)});
  // The page hands over one message at a time: its diagnostics go out
  // with its answers.
  TheServer().Flush();
  return answers.c_str();
}
