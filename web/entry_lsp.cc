// The page's way into the language server: the editors' own server, its
// core without the streams of the command, one message at a time. The
// page's editor speaks to it through CodeMirror's client, so that the
// page and every editor are answered by the same server.
#include <cstdlib>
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

// The one server of this instance, made on first use: it keeps the open
// documents from one message to the next.
Server& TheServer() {
  static Server server([](const std::string& body) {
    if (!answers.empty())
      answers += '\n';
    answers += body;
  });
  return server;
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
  return answers.c_str();
}
