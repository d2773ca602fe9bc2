// What the end-to-end tests need on Windows and cannot make from the
// POSIX side of wine: a command line of any UTF-16, laid out exactly as
// given; a named pipe server; files whose names hold any UTF-16.
//
// usage: veldor_test_helper run EXE COMMAND_LINE
//          Runs EXE with exactly COMMAND_LINE, the standard handles
//          inherited, and exits with its status.
//        veldor_test_helper serve PIPE SAVE EXE COMMAND_LINE
//          The same while serving one instance of the named pipe
//          \\.\pipe\PIPE once: what the client writes into it goes to the
//          file SAVE.
//        veldor_test_helper copy FROM TO
//          Copies the file FROM to TO; a missing FROM is an error.
//
// In every argument %uXXXX (four hex digits) stands for the UTF-16 unit
// XXXX, so that a test can give a lone surrogate, which no POSIX command
// line carries.
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

// `arg` with each %uXXXX made the unit it names.
std::wstring Unescape(const wchar_t* arg) {
  std::wstring out;
  for (const wchar_t* p = arg; *p; ++p) {
    if (p[0] == L'%' && p[1] == L'u' && std::wcslen(p) >= 6) {
      out += static_cast<wchar_t>(std::wcstoul(std::wstring(p + 2, 4).c_str(),
                                               nullptr, 16));
      p += 5;
    } else {
      out += *p;
    }
  }
  return out;
}

// Starts `exe` with `command_line`, the standard handles inherited.
HANDLE Start(const std::wstring& exe, std::wstring command_line) {
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(exe.c_str(), command_line.data(), nullptr, nullptr,
                      TRUE, 0, nullptr, nullptr, &si, &pi))
    return nullptr;
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

// Waits for `process` to end and gives its status.
int StatusOf(HANDLE process) {
  WaitForSingleObject(process, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process, &status);
  return static_cast<int>(status);
}

// The pipe server's half: takes one client and copies all it writes into
// the file it was given.
struct Serving {
  HANDLE pipe;
  HANDLE save;
};

DWORD WINAPI Serve(void* arg) {
  Serving* s = static_cast<Serving*>(arg);
  if (!ConnectNamedPipe(s->pipe, nullptr) &&
      GetLastError() != ERROR_PIPE_CONNECTED)
    return 1;
  char buf[4096];
  DWORD n = 0, written = 0;
  while (ReadFile(s->pipe, buf, sizeof buf, &n, nullptr) && n > 0)
    WriteFile(s->save, buf, n, &written, nullptr);
  FlushFileBuffers(s->save);
  return 0;
}

int Run(wchar_t** argv) {
  HANDLE process = Start(Unescape(argv[0]), Unescape(argv[1]));
  return process ? StatusOf(process) : 125;
}

int ServeAndRun(wchar_t** argv) {
  std::wstring name = L"\\\\.\\pipe\\" + Unescape(argv[0]);
  Serving s;
  s.pipe = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND,
                            PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 65536, 0,
                            nullptr);
  s.save = CreateFileW(Unescape(argv[1]).c_str(), GENERIC_WRITE, 0, nullptr,
                       CREATE_ALWAYS, 0, nullptr);
  if (s.pipe == INVALID_HANDLE_VALUE || s.save == INVALID_HANDLE_VALUE)
    return 125;
  HANDLE server = CreateThread(nullptr, 0, Serve, &s, 0, nullptr);
  HANDLE process = Start(Unescape(argv[2]), Unescape(argv[3]));
  if (!process || !server)
    return 125;
  int status = StatusOf(process);
  // The client is gone: what it wrote is read to the end at once. A
  // client that never came leaves the server waiting; it is not waited
  // for long.
  WaitForSingleObject(server, 5000);
  CloseHandle(s.save);
  return status;
}

int Copy(wchar_t** argv) {
  return CopyFileW(Unescape(argv[0]).c_str(), Unescape(argv[1]).c_str(),
                   FALSE)
             ? 0
             : 125;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring what = argc > 1 ? argv[1] : L"";
  if (what == L"run" && argc == 4)
    return Run(argv + 2);
  if (what == L"serve" && argc == 6)
    return ServeAndRun(argv + 2);
  if (what == L"copy" && argc == 4)
    return Copy(argv + 2);
  return 126;
}
