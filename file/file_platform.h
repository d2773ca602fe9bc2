// What the file layer's own files share: its records of the two files
// and the platform's single calls, which file-posix.cc and file-win32.cc
// implement. Included by those files and file.cc alone; the rest of the
// program uses file.h.
#ifndef VELDOR_FILE_PLATFORM_H_
#define VELDOR_FILE_PLATFORM_H_

#include <cstddef>

// The input file: a descriptor, -1 when closed.
struct InputFile {
  int fd = -1;
};

// The output file: a descriptor, -1 when closed; `inherited` when it is a
// descriptor the process was started with, which is never emptied.
struct OutputFile {
  int fd = -1;
  bool inherited = false;
};

extern InputFile input;
extern OutputFile output;

// Moves the input's offset as lseek does (SEEK_SET, SEEK_CUR) and gives
// the new one, or -1.
long long MoveInputOffset(long long offset, int whence);

// The platform's single calls, on which the loops of file.cc stand. One
// read or write on `fd` (of at most 1 GiB): the count moved, or -1 with
// errno set.
long ReadOnce(int fd, char* buf, std::size_t size);
long WriteOnce(int fd, const char* buf, std::size_t size);

// Waits until `fd`, which would have blocked, can be written (or read).
// False where that cannot be waited for.
bool WaitUntilReady(int fd, bool writing);

// Whether a read of `fd` would end at once, within `milliseconds` at the
// most: bytes are there, the writer has gone, or the read would fail.
bool ReadableWithin(int fd, int milliseconds);

// Closes `fd`; false when the close reports a failure.
bool CloseDescriptor(int fd);

#endif  // VELDOR_FILE_PLATFORM_H_
