// A file's new content, written so that no failure, signal or second
// writer can leave it half written.
#ifndef VELDOR_FORMAT_REPLACE_FILE_H_
#define VELDOR_FORMAT_REPLACE_FILE_H_

#include <string>

// Writes `text` to a new file in the directory of `path`, with the
// permission bits of the file at `path`, and renames it over that file.
// False, the file as it was and no new file left behind, if any step
// fails.
bool ReplaceContent(const std::string& path, const std::string& text);

#endif  // VELDOR_FORMAT_REPLACE_FILE_H_
