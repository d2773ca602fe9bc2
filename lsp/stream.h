// The server's two streams, standard input and output, as raw bytes: no
// line-end translation on any platform, and a read that gives what has
// come rather than waiting for a full buffer.
#ifndef VELDOR_LSP_STREAM_H_
#define VELDOR_LSP_STREAM_H_

#include <cstddef>

// Sets the standard streams up for bytes: binary mode on Windows; on POSIX, a
// client gone away makes a write fail rather than end the process.
void PrepareStreams();

// Reads up to `size` bytes of standard input: the count, 0 at its end,
// -1 when the read failed.
long ReadFromClient(char* buf, std::size_t size);

// Whether standard input has bytes that a read would give at once,
// without waiting for the client. False where that cannot be told.
bool ClientInputWaiting();

// Writes all `size` bytes to standard output. False when that failed.
bool WriteToClient(const char* data, std::size_t size);

#endif  // VELDOR_LSP_STREAM_H_
