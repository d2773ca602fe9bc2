// No .editorconfig support: the build that has no EditorConfig core
// library (the cross builds) indents as the options say.
#include "format/editorconfig.h"

bool ReadsEditorConfig() { return false; }

bool EditorConfigIndentation(const std::string&, Indentation*) { return false; }
