// The server's streams on POSIX.
#include "lsp/stream.h"

#include <cerrno>
#include <csignal>

#include <poll.h>
#include <unistd.h>

// Calls on descriptors 0 and 1 start again when a signal interrupts them; SIGPIPE is ignored
// beforehand, since its default action would end the process before WriteToClient could return
// false.
void PrepareStreams() {
  std::signal(SIGPIPE, SIG_IGN);
}

long ReadFromClient(char* buf, std::size_t size) {
  for (;;) {
    ssize_t n = read(0, buf, size);
    if (n >= 0)
      return static_cast<long>(n);
    if (errno != EINTR)
      return -1;
  }
}

bool ClientInputWaiting() {
  pollfd input = {0, POLLIN, 0};
  int n;
  do {
    n = poll(&input, 1, 0);
  } while (n < 0 && errno == EINTR);
  // The end of the input alone (POLLHUP) is nothing waiting.
  return n > 0 && (input.revents & POLLIN) != 0;
}

bool WriteToClient(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(1, data, size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    // A pipe may take part of the bytes: where 4 of 10 went, the next turn offers the other 6.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}
