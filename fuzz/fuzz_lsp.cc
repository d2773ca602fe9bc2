// Fuzz target of the language server: the framing and the dispatch, with
// whatever a client could send.
//
// Each input runs a fresh server that is first initialized and given an
// open program (file:///p.txt), so that requests reach every feature.
// The first byte picks how the rest is sent: with bit 0 set, as the raw
// bytes of the stream, fed in pieces of 1 to 64 bytes (the byte's upper
// bits); else cut at each 0x01 into message bodies, each framed as a
// client frames it. Bit 1 picks UTF-8 positions, bit 2 lines that end at
// line feeds alone. Every message the server sends must be a JSON-RPC
// object; nothing may crash, leak or hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_files.h"
#include "lsp/framing.h"
#include "lsp/server.h"

namespace {

// What a client sends first: initialize, with UTF-8 or UTF-16 positions
// and lines that end at line feeds alone or nothing said of them,
// initialized, and a program with a little of everything.
std::string Prelude(bool utf8, bool line_feeds) {
  std::string encodings = utf8 ? R"(["utf-8"])" : R"(["utf-16"])";
  std::string options =
      line_feeds ? R"("initializationOptions":{"lineEnds":"lf"},)" : "";
  return Framed(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{)" +
                options +
                R"("capabilities":{"general":{"positionEncodings":)" +
                encodings +
                R"(},"workspace":{"configuration":true},)"
                R"("textDocument":{"foldingRange":{"lineFoldingOnly":true}}}}})") +
         Framed(R"({"jsonrpc":"2.0","method":"initialized","params":{}})") +
         Framed(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":)"
                R"({"textDocument":{"uri":"file:///p.txt","languageId":"veldor",)"
                R"("version":1,"text":"\ufeff\\<< GLABEL A\r\n\t\"\u00e9\ud83d)"
                R"(\ude00\" GOTOGL A GOTOGL B\rGLABEL A @ c\n\u00ab1\u00bb)"
                R"( GLABEL\u00a0B \\<< \"s\n\" GOTOGL"}}})");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0)
    return 0;
  std::uint8_t mode = data[0];
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);

  Server server([](const std::string& body) {
    nlohmann::json message = nlohmann::json::parse(body, nullptr, false);
    Check(message.is_object() && message.value("jsonrpc", "") == "2.0",
          "not a JSON-RPC message: " + body);
    Check(message.contains("method") || message.contains("id"),
          "neither a request, a notification nor a response: " + body);
  });
  MessageReader reader;
  // Feeds `bytes` in pieces of `piece` and hands every frame over.
  auto feed = [&](const std::string& bytes, std::size_t piece) {
    for (std::size_t at = 0; at < bytes.size() && !server.done(); at += piece) {
      reader.Feed(bytes.data() + at, std::min(piece, bytes.size() - at));
      Frame frame;
      while (!server.done() && reader.Next(&frame))
        server.Take(frame);
      // What was fed is all there is for now: the diagnostics go out, as
      // the command sends them when no more input waits.
      server.Flush();
    }
  };
  feed(Prelude(mode & 2, mode & 4), 4096);
  if (mode & 1) {
    feed(rest, 1 + (mode >> 2));
  } else {
    std::string stream;
    for (std::size_t at = 0; at <= rest.size();) {
      std::size_t end = rest.find('\x01', at);
      if (end == std::string::npos)
        end = rest.size();
      stream += Framed(rest.substr(at, end - at));
      at = end + 1;
    }
    feed(stream, 4096);
  }
  return 0;
}
