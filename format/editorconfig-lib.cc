// The indentation of .editorconfig, read by the EditorConfig core
// library, which finds and parses every .editorconfig above the file.
#include "format/editorconfig.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include <editorconfig/editorconfig.h>

// Copies the library's name and value pairs for one path into an Indentation, working on a copy so
// that the caller's value changes only when a usable setting turned up.
bool ReadsEditorConfig() { return true; }

bool EditorConfigIndentation(const std::string& path, Indentation* indentation) {
  std::error_code error;
  // The library needs a full path, so a relative one is first resolved against the current
  // directory.
  std::string full = std::filesystem::absolute(path, error).string();
  if (error)
    return false;
  editorconfig_handle handle = editorconfig_handle_init();
  if (handle == nullptr)
    return false;
  bool found = false;
  if (editorconfig_parse(full.c_str(), handle) == 0) {
    Indentation asked = *indentation;
    int count = editorconfig_handle_get_name_value_count(handle);
    for (int i = 0; i < count; ++i) {
      const char* name = nullptr;
      const char* value = nullptr;
      editorconfig_handle_get_name_value(handle, i, &name, &value);
      if (std::strcmp(name, "indent_style") == 0) {
        if (std::strcmp(value, "tab") == 0) {
          asked.tabs = true;
          found = true;
        } else if (std::strcmp(value, "space") == 0) {
          asked.tabs = false;
          found = true;
        }
      } else if (std::strcmp(name, "indent_size") == 0) {
        char* end = nullptr;
        long width = std::strtol(value, &end, 10);
        // The whole value must be a number from 1 to kMaxIndentWidth: "4" sets the width, while
        // "tab", "4x" and "0" leave it as it was.
        if (*value != '\0' && *end == '\0' && width >= 1 &&
            width <= kMaxIndentWidth) {
          asked.width = static_cast<int>(width);
          found = true;
        }
      }
    }
    if (found)
      *indentation = asked;
  }
  // Reached after a failed parse too, so the handle is freed either way.
  editorconfig_handle_destroy(handle);
  return found;
}
