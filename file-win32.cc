// The two files and the console over the Windows C runtime and Win32
// calls. File names are Unicode: the paths come from the wide command line
// as UTF-8 and go back to UTF-16 to be opened, so any name Windows can hold
// opens and the same-file check sees through it.
#include <windows.h>  // before shellapi.h, which needs its types

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <sys/stat.h>

#include "run_state.h"
#include "file.h"

namespace {

// The most one read or write call is asked to move; the runtime's count
// is an unsigned int.
constexpr std::size_t kMaxCall = std::size_t{1} << 30;

std::wstring Wide(const std::string& utf8) {
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(),
                              static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                      wide.data(), n);
  return wide;
}

std::string Utf8(const wchar_t* wide) {
  int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr,
                              nullptr);
  std::string utf8(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

// A character device (the console, NUL) is known and safe to name twice;
// a disk file is known by volume serial number and file index; anything
// else (a pipe) cannot be told apart and stays unknown.
FileIdentity IdentityOfHandle(HANDLE h) {
  FileIdentity id;
  if (h == INVALID_HANDLE_VALUE || h == nullptr)
    return id;
  if (GetFileType(h) == FILE_TYPE_CHAR) {
    id.known = true;
    id.device = true;
    return id;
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

std::string PathArgument(char** argv, int i) {
  int n = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
  std::string path = wide && i < n ? Utf8(wide[i]) : argv[i];
  LocalFree(wide);
  return path;
}

bool OpenInputFile(const std::string& path) {
  input.fd = _wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY);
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
  output.inherited = false;
  output.failed = false;
  output.fd = _wopen(Wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_BINARY,
                      _S_IREAD | _S_IWRITE);
  return output.fd >= 0;
}

bool EmptyOutput() {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(output.fd));
  if (GetFileType(h) != FILE_TYPE_DISK)
    return true;
  return _chsize_s(output.fd, 0) == 0;
}

FileIdentity IdentityOfPath(const std::string& path) {
  HANDLE h = CreateFileW(Wide(path).c_str(), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE)
    return FileIdentity();
  FileIdentity id = IdentityOfHandle(h);
  CloseHandle(h);
  return id;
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

bool CloseDescriptor(int fd) {
  return _close(fd) == 0;
}

void GiveBackInput(std::size_t count) {
  if (count > 0)
    _lseeki64(input.fd, -static_cast<long long>(count), SEEK_CUR);
}
