// The two files of a run, over the platform's own file calls.
//
// Bytes pass through unchanged in both directions on every platform: the
// text rules of the input and the line ends of the output are the
// converter's own work.
#ifndef VELDOR_FILE_H_
#define VELDOR_FILE_H_

#include <cstddef>

// Opens `path` as `infile` and empties its block. False if the path cannot
// be opened for reading or names a directory.
bool OpenInput(const char* path);

// True if `in` and `out` name one and the same regular file, by any path
// or link, so that opening `out` would empty the input before it is read.
bool SameFile(const char* in, const char* out);

// Creates or truncates `path` as `outfile`: an ordinary file, mode 0666
// less the umask when it is created. False if it cannot be opened.
bool OpenOutput(const char* path);

// Reads up to `size` bytes of `infile` into `buf`. Returns the count; 0 at
// the end of the file and on a failed read, which ends the input too.
std::size_t ReadInput(char* buf, std::size_t size);

// Hands all `size` bytes at `buf` to the operating system, in one call
// unless it takes fewer. False if the write failed.
bool WriteOutput(const char* buf, std::size_t size);

// Close the streams if they are open. CloseOutput is false when the close
// reports a failed write.
void CloseInput();
bool CloseOutput();

// Puts standard output in binary mode where the platform translates line
// ends, so that messages are the same bytes everywhere.
void SetBinaryConsole();

#endif  // VELDOR_FILE_H_
