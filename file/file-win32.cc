// The two files and the console over the Windows C runtime and Win32
// calls. File names are Unicode: the paths come from the wide command line
// as WTF-8 (file_name.h) and go back to UTF-16 to be opened, so every name
// Windows can hold opens as itself and the same-file check sees through
// it.
#include <windows.h>

#include <cwctype>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "file/file.h"
#include "file/file_name.h"
#include "file/file_platform.h"

namespace {

// The most one read or write call is asked to move; the runtime's count
// is an unsigned int.
constexpr std::size_t kMaxCall = std::size_t{1} << 30;

// `path` as the UTF-16 that Windows takes.
std::wstring Wide(const std::string& path) {
  std::u16string units = Utf16FromWtf8(path);
  return std::wstring(units.begin(), units.end());
}

// Whether `a` and `b` are the same letters, A to Z matching a to z.
bool SameLetters(const std::wstring& a, const wchar_t* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (towlower(a[i]) != towlower(b[i]))
      return false;
  }
  return i == a.size() && !b[i];
}

// Whether `path` names a named pipe: \\.\pipe\name (or \\?\pipe\name) on
// this machine, \\server\pipe\name (or \\?\UNC\server\pipe\name) on
// another, with either slash. Opening such a path connects to the pipe's
// server, so it is opened only to be used, never to be looked at.
bool NamesAPipe(const std::wstring& path) {
  DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0)
    return false;
  std::wstring full(n, L'\0');
  full.resize(GetFullPathNameW(path.c_str(), n, full.data(), nullptr));
  if (full.compare(0, 2, L"\\\\") != 0)
    return false;
  // The parts after the leading \\: machine, share, name.
  std::vector<std::wstring> parts;
  for (std::size_t at = 2; at <= full.size();) {
    std::size_t end = std::min(full.find(L'\\', at), full.size());
    parts.push_back(full.substr(at, end - at));
    at = end + 1;
  }
  if (parts.size() > 2 && parts[0] == L"?" && SameLetters(parts[1], L"UNC"))
    parts.erase(parts.begin(), parts.begin() + 2);
  return parts.size() >= 3 && SameLetters(parts[1], L"pipe");
}

// A character device (the console, NUL) is known and safe to name twice;
// a disk file is known by volume serial number and file index; anything
// that cannot give them (a pipe, mostly) is known by its kind alone.
FileIdentity IdentityOfHandle(HANDLE h) {
  FileIdentity id;
  if (h == INVALID_HANDLE_VALUE || h == nullptr)
    return id;
  switch (GetFileType(h)) {
    case FILE_TYPE_CHAR:
      id.kind = FileKind::kDevice;
      id.known = true;
      return id;
    case FILE_TYPE_DISK:
      id.kind = FileKind::kDisk;
      break;
    case FILE_TYPE_PIPE:
      id.kind = FileKind::kPipe;
      break;
    default:
      break;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info))
    return id;
  id.known = true;
  id.volume = info.dwVolumeSerialNumber;
  id.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return id;
}

}  // namespace

FileIdentity IdentityOfDescriptor(int fd) {
  if (fd < 0)
    return FileIdentity();
  return IdentityOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
}

void PrepareProcess() {
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
}

// Whether the standard descriptor `fd` has a stream behind it: one the
// process was started with open.
bool StandardStreamOpen(int fd) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  return h != INVALID_HANDLE_VALUE && h != nullptr &&
         h != reinterpret_cast<HANDLE>(-2);
}

bool OpenInput(const std::string& path) {
  if (path == kStandardStream) {
    // Read as bytes: the runtime's text mode would drop carriage returns
    // and stop at a Ctrl-Z of its own.
    input.fd = StandardStreamOpen(0) && _setmode(0, _O_BINARY) != -1 ? 0 : -1;
  } else {
    input.fd = _wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY);
  }
  if (input.fd < 0)
    return false;
  struct _stat64 st;
  if (_fstat64(input.fd, &st) != 0 || (st.st_mode & _S_IFDIR)) {
    CloseInput();
    return false;
  }
  return true;
}

bool OpenOutput(const std::string& path) {
  output.inherited = path == kStandardStream;
  if (output.inherited) {
    output.fd = StandardStreamOpen(1) ? 1 : -1;
    return output.fd >= 0;
  }
  std::wstring wide = Wide(path);
  int flags = _O_WRONLY | _O_BINARY | (NamesAPipe(wide) ? 0 : _O_CREAT);
  output.fd = _wopen(wide.c_str(), flags, _S_IREAD | _S_IWRITE);
  return output.fd >= 0;
}

bool EmptyOutput() {
  if (output.inherited)
    return true;
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(output.fd));
  if (GetFileType(h) != FILE_TYPE_DISK)
    return true;
  return _chsize_s(output.fd, 0) == 0;
}

FileIdentity IdentityOfPath(const std::string& path) {
  std::wstring wide = Wide(path);
  if (NamesAPipe(wide)) {
    FileIdentity pipe;
    pipe.kind = FileKind::kPipe;
    return pipe;
  }
  HANDLE h = CreateFileW(wide.c_str(), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE)
    return FileIdentity();
  FileIdentity id = IdentityOfHandle(h);
  CloseHandle(h);
  return id;
}

FileIdentity IdentityOfStandardStream(int fd) {
  return IdentityOfDescriptor(fd);
}

long long StandardOutputEnd() {
  struct _stat64 st;
  if (_fstat64(1, &st) != 0 || !(st.st_mode & _S_IFREG))
    return -1;
  return std::max<long long>(st.st_size, _lseeki64(1, 0, SEEK_CUR));
}

bool CutStandardOutput(long long length) {
  return _chsize_s(1, length) == 0;
}

long ReadOnce(int fd, char* buf, std::size_t size) {
  return _read(fd, buf, static_cast<unsigned>(size < kMaxCall ? size : kMaxCall));
}

long WriteOnce(int fd, const char* buf, std::size_t size) {
  return _write(fd, buf,
                static_cast<unsigned>(size < kMaxCall ? size : kMaxCall));
}

// The runtime's descriptors never report that they would block.
bool WaitUntilReady(int, bool) {
  return false;
}

// A pipe holds bytes, or is broken when its writer has gone, looked at
// every few milliseconds; a console or another character device is never
// asked, since it would wait for its user; a disk file always answers at
// once.
bool ReadableWithin(int fd, int milliseconds) {
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD type = GetFileType(handle);
  if (type == FILE_TYPE_CHAR)
    return false;
  if (type != FILE_TYPE_PIPE)
    return true;
  for (int waited = 0;; waited += 10) {
    DWORD available = 0;
    if (!PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) ||
        available > 0)
      return true;
    if (waited >= milliseconds)
      return false;
    Sleep(10);
  }
}

bool CloseDescriptor(int fd) {
  return _close(fd) == 0;
}

// A closed standard stream stays closed here: writes to it fail.
bool StartedClosed(int) {
  return false;
}

long long MoveInputOffset(long long offset, int whence) {
  return _lseeki64(input.fd, offset, whence);
}
