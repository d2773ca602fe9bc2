// The indentation a file's .editorconfig asks for, where the build has
// the EditorConfig core library (editorconfig-lib.cc); where it has not
// (editorconfig-none.cc), none is ever found.
#ifndef VELDOR_FORMAT_EDITORCONFIG_H_
#define VELDOR_FORMAT_EDITORCONFIG_H_

#include <string>

#include "format/layout.h"

// Sets `indentation` from the indent_style and indent_size that apply to
// the file at `path`, as far as they are given and valid. False where
// none applies.
bool EditorConfigIndentation(const std::string& path, Indentation* indentation);

// Whether the build reads .editorconfig files at all.
bool ReadsEditorConfig();

#endif  // VELDOR_FORMAT_EDITORCONFIG_H_
