// The server's streams on Windows: the C runtime's descriptors in binary
// mode, so that CR LF stays two bytes both ways.
#include "lsp/stream.h"

#include <fcntl.h>
#include <io.h>

#include <climits>

void PrepareStreams() {
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
}

long ReadInput(char* buf, std::size_t size) {
  unsigned count = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
  return _read(0, buf, count);
}

bool WriteOutput(const char* data, std::size_t size) {
  while (size > 0) {
    unsigned count = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
    int n = _write(1, data, count);
    if (n <= 0)
      return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}
