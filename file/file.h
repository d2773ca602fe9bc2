// The two files of a run and the console: the one contract the rest of
// the program uses; file_platform.h holds what each platform implements.
//
// A process has one input, one output and one console, so they are kept
// here, in the file layer's own records, and nowhere else: the fatal path
// must be able to close both files from wherever a run fails, a failed
// allocation included. Nothing else in the program is process-wide.
//
// Bytes pass through unchanged in both directions on every platform: the
// text rules of the input and the line ends of the output are the
// converter's own work. file-posix.cc and file-win32.cc implement what
// differs; file.cc holds the rules that do not.
#ifndef VELDOR_FILE_H_
#define VELDOR_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The kinds of file the checks tell apart, as Windows names them: a file
// on a disk (a directory and a block device count as one), a character
// device such as a terminal or the null device, a pipe (a socket counts
// as one). One file is never of two kinds.
enum class FileKind { kUnknown, kDisk, kDevice, kPipe };

// What the same-file checks need to know of a file.
struct FileIdentity {
  FileKind kind = FileKind::kUnknown;  // unknown when nothing could be read
  bool known = false;        // false when volume and index could not be read
  std::uint64_t volume = 0;  // device (POSIX), volume serial (Windows)
  std::uint64_t index = 0;   // inode (POSIX), file index (Windows)
  bool named_pipe = false;   // a FIFO in the file system
};

// Gets the process ready before anything is opened: the standard
// descriptors that are closed are opened on the null device, so that
// neither file can take their numbers; a reader that goes away or a file
// size limit makes a write fail instead of killing the process; the
// console gives its bytes unchanged.
void PrepareProcess();

// Whether PrepareProcess found the standard descriptor `fd` closed (and
// opened it on the null device), so that what is written to it reaches
// nobody.
bool StartedClosed(int fd);

// Paths are the bytes of the command line: as given on POSIX, the WTF-8
// of the Unicode argument on Windows (file_name.h).
//
// On every platform `-` names standard input as the input and standard
// output as the output; a file named - is ./-.
//
// On POSIX every name of an inherited descriptor is that descriptor:
// /dev/stdin, /dev/stdout and /dev/stderr are 0, 1 and 2, and /dev/fd/N,
// /proc/self/fd/N and /proc/thread-self/fd/N are N, however many slashes
// and `.` components spell them, and so is every path that reaches one of
// them, or /proc/PID/fd/N with the process's own PID, through symbolic
// links and `..`. It is used as it is, never opened anew,
// so nothing is truncated and `>>` appends; a descriptor the process was
// not started with, or a standard one that was closed at the start, is
// no file. On Windows `-` alone names a descriptor.
inline constexpr char kStandardStream[] = "-";

// Opens `path` as the input. False if the path cannot be opened for
// reading (an inherited descriptor not open for reading among them) or
// names a directory.
bool OpenInput(const std::string& path);

// Opens `path` as the output for writing, creating it (mode 0666 less the
// umask) but not yet emptying it; a pipe is opened, never created. False
// if it cannot be opened (an inherited descriptor not open for writing
// among them).
bool OpenOutput(const std::string& path);

// Empties the output opened by OpenOutput where it is a regular file that
// was named by its path, not an inherited descriptor. False if that fails.
bool EmptyOutput();

// The identity of the file at `path` (unknown if nothing stands there),
// of the open descriptor `fd`, and of the open input. A path that names a
// pipe on Windows is never opened to be looked at, since opening it
// connects to its server: its kind alone is known.
FileIdentity IdentityOfPath(const std::string& path);
FileIdentity IdentityOfDescriptor(int fd);
FileIdentity IdentityOfInput();

// The identity of what `path` names as the input, and as the output:
// that of IdentityOfPath, or for `-` that of standard input or output.
FileIdentity IdentityOfInputPath(const std::string& path);
FileIdentity IdentityOfOutputPath(const std::string& path);

// The platform's half of the two above: the identity of the standard
// descriptor `fd` as `-` names it, unknown where it names no file.
FileIdentity IdentityOfStandardStream(int fd);

// True if `a` and `b` are known to be one file that must not be named
// twice: a regular file, a pipe, a socket, anything but a character
// device such as a terminal or the null device.
bool SameFile(const FileIdentity& a, const FileIdentity& b);

// True if `in` and `out` name one named pipe. Opening it for reading
// would wait for a writer, which the output could never be, so it is
// refused before the input is opened.
bool OneNamedPipe(const std::string& in, const std::string& out);

// True unless the open input and output are known to be different files,
// or one character device: files of different kinds are different, and
// otherwise an identity that cannot be read counts as the same file, so
// the check fails closed.
bool OutputMayBeInput();

// Reads up to `size` bytes of the input into `buf`. Returns the count, 0 at
// the end of the file, -1 on a failed read. An interrupted read is
// retried, and a descriptor with nothing to read yet is waited for.
long ReadInput(char* buf, std::size_t size);

// Reads as ReadInput does, but waits at most `milliseconds` for bytes to
// come: 0 where the input is a pipe, a socket or a terminal that has
// none in that time and whose writer has not gone. A file always answers
// at once.
long ReadInputWithin(char* buf, std::size_t size, int milliseconds);

// Moves the input's offset back by `count` bytes that were read but are
// not to be taken, where the input can seek; elsewhere nothing happens.
// Another reader of an inherited input then starts right behind the end
// of the program.
void GiveBackInput(std::size_t count);

// Where a regular file input stands (its offset), so that it can be read
// again from there; -1 for an input that cannot be read twice, such as a
// pipe, a terminal or a device.
long long InputOffset();

// Moves a regular file input's offset to `offset`, as InputOffset gave
// it. False if that fails.
bool SeekInput(long long offset);

// Hands all `size` bytes at `buf` to the operating system, continuing a
// write cut short from where it stopped, and waiting where the output
// cannot take more yet. False if the write failed.
bool WriteOutput(const char* buf, std::size_t size);

// Close the files if they are open. CloseOutput is false when the close
// reports a failed write.
void CloseInput();
bool CloseOutput();

// Whether neither file is open: what a run leaves behind, as the fuzz
// targets check after each.
bool FilesClosed();

// Sends console messages to standard output, unless standard output may
// be the file at `in_path` or at `out_path`; then to standard error,
// unless that may be one of them too; then nowhere. A terminal or another
// character device counts as no file. A stream whose identity cannot be
// read may be either file, unless it is a pipe: the choice fails closed,
// as the same-file check does. Called before either file is opened, so
// that no message of the run can land in one.
void ChooseConsole(const std::string& in_path, const std::string& out_path);

// Writes `text` to the console in one call. A console that cannot take it
// (its reader gone, a full disk) changes nothing in the run.
void Say(std::string_view text);

// Writes `text` whole to standard output, whatever the console is. False
// if it could not all be written, or standard output was closed at the
// start, so that what was asked for went nowhere.
bool WriteStandardOutput(std::string_view text);

// True unless standard output is known not to be the open input: it is a
// character device, or another file; a standard output whose identity
// cannot be read may be the input, unless it is a pipe, as the console's
// choice has it.
bool StandardOutputMayBeInput();

// Where standard output, a regular file, ends now (its offset, where that
// stands beyond its size), so that what is written from here can be taken
// back; -1 where standard output is no regular file.
long long StandardOutputEnd();

// Cuts standard output, a regular file, back to `length` bytes. False if
// that fails.
bool CutStandardOutput(long long length);

#endif  // VELDOR_FILE_H_
