// The new content through a file of its own in the same directory:
// created new, written, flushed, given the old file's attributes, and
// moved over the old file in one step. Names are WTF-8, as the command
// line gives them (file_name.h).
#include "format/replace_file.h"

#include <windows.h>

#include <string>

#include "file/file_name.h"

namespace {

std::wstring Wide(const std::string& name) {
  std::u16string units = Utf16FromWtf8(name);
  return std::wstring(units.begin(), units.end());
}

// Writes all of `text` to `file`. False on a failed write.
bool WriteAll(HANDLE file, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(file, p, chunk, &written, nullptr) || written == 0)
      return false;
    p += written;
    left -= written;
  }
  return true;
}

}  // namespace

bool ReplaceContent(const std::string& path, const std::string& text) {
  const std::wstring target = Wide(path);
  DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (attributes & FILE_ATTRIBUTE_READONLY))
    return false;
  std::string::size_type slash = path.find_last_of("/\\");
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::wstring temp = Wide(dir + "." + base + ".format-" +
                             std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(attempt));
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS)
        continue;
      return false;
    }
    bool ok = WriteAll(file, text) && FlushFileBuffers(file);
    ok = CloseHandle(file) && ok;
    ok = ok && SetFileAttributesW(temp.c_str(), attributes) &&
         MoveFileExW(temp.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok)
      DeleteFileW(temp.c_str());
    return ok;
  }
  return false;
}
