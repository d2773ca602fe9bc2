// VELDOR-lsp: the language server of VELDOR's programs, for every
// editor that speaks the Language Server Protocol.
//
// usage: VELDOR-lsp [--stdio]
//
// Reads the protocol's messages on standard input and writes its answers
// on standard output, until exit. The status is 0 when shutdown came
// before exit, 1 when exit came alone or the input ended first, 2 for an
// argument it does not know. --help and --version, the only argument,
// print on standard output with status 0, as the other commands do.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lsp/framing.h"
#include "lsp/memory.h"
#include "lsp/server.h"
#include "lsp/stream.h"

// What --help and --version print on standard output.
static const char kUsage[] =
    "Usage: VELDOR-lsp [--stdio]\n"
    "Serve the programs for VELDOR open in an editor with the Language\n"
    "Server Protocol: its messages on standard input, the answers on\n"
    "standard output, until exit. Editors start it; it reads no file.\n"
    "Exit status: 0 after shutdown and exit, 1 after exit alone or the end\n"
    "of the input, 2 for a wrong argument.\n"
    "\n"
    "      --stdio    talk on the standard streams, the only ones\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n";
static const char kVersion[] = "VELDOR-lsp (VELDOR) " VELDOR_VERSION "\n";

// Prints `text`, the help or the version: status 0, or 2 where standard
// output could not take it.
static int Print(const char* text) {
  std::size_t size = std::strlen(text);
  return std::fwrite(text, 1, size, stdout) == size && std::fflush(stdout) == 0
             ? 0
             : 2;
}

// The size from which a message's body is large: one that opens a
// program or replaces its text.
constexpr std::size_t kLargeMessage = 64 * 1024;

// A failed allocation ends the server with a message.
static void OutOfMemory() {
  std::fputs("VELDOR-lsp: Out of memory!\n", stderr);
  std::exit(1);
}

int main(int argc, char** argv) {
  // Bytes as they stand on both streams, the help's line ends too.
  PrepareStreams();
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    return Print(kUsage);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    return Print(kVersion);
  // --stdio is what clients pass for these streams, the only ones.
  if (argc > 2 || (argc == 2 && std::strcmp(argv[1], "--stdio") != 0)) {
    std::fputs("Syntax: VELDOR-lsp [--stdio]\n", stderr);
    return 2;
  }
  KeepFreedMemory();
  std::set_new_handler(OutOfMemory);
  bool written = true;
  Server server([&written](const std::string& body) {
    std::string framed = Framed(body);
    written = written && WriteToClient(framed.data(), framed.size());
  });
  MessageReader reader;
  static char block[65536];
  bool taken = false;  // a message handled since the last flush
  while (!server.done()) {
    // A frame of its own each time, so that no message's size is held
    // after it.
    Frame frame;
    if (reader.Next(&frame)) {
      // A large message's room, and a document or a model let go, given
      // back. A keystroke's change is small and lets no model go: the
      // room it takes is taken again by the next, and giving it back
      // each time cost a keystroke more than its work.
      bool large = frame.body.size() >= kLargeMessage;
      server.Take(frame);
      taken = true;
      frame = Frame();
      if (server.TakeLetGo() || large)
        ReleaseFreeMemory();
      if (!written) {
        std::fputs("VELDOR-lsp: the client took no more output\n", stderr);
        return 1;
      }
      continue;
    }
    // No whole message is held: what came is answered with its
    // diagnostics, unless more input waits already, whose changes would
    // make them old at once.
    if (taken && !ClientInputWaiting()) {
      taken = false;
      server.Flush();
      if (server.TakeLetGo())
        ReleaseFreeMemory();
      if (!written) {
        std::fputs("VELDOR-lsp: the client took no more output\n", stderr);
        return 1;
      }
    }
    long n = ReadFromClient(block, sizeof block);
    if (n <= 0) {
      std::fputs("VELDOR-lsp: the input ended before exit\n", stderr);
      return 1;
    }
    reader.Feed(block, static_cast<std::size_t>(n));
  }
  return server.exit_status();
}
