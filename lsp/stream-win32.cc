// The server's streams on Windows: the C runtime's descriptors in binary
// mode, so that CR LF stays two bytes both ways, and a message on
// standard error ends in the line feed it has, as the other commands'
// do.
#include "lsp/stream.h"

#include <fcntl.h>
#include <io.h>

#include <climits>

#include <windows.h>

void PrepareStreams() {
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
}

long ReadFromClient(char* buf, std::size_t size) {
  unsigned count = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
  return _read(0, buf, count);
}

bool ClientInputWaiting() {
  // A client's pipe tells how many bytes it holds; any other input is
  // taken as holding none, and the diagnostics go out at once.
  DWORD available = 0;
  HANDLE input = reinterpret_cast<HANDLE>(_get_osfhandle(0));
  return PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) &&
         available > 0;
}

bool WriteToClient(const char* data, std::size_t size) {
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
