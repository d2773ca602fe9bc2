// One run: the options, then each file in turn. A file that cannot be
// formatted is named with the reason on standard error and left as it
// was; the others are still formatted, and the run ends with the status
// of the first failure.
#include "format/format_run.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "file/file.h"
#include "file/input_source.h"
#include "format/diff.h"
#include "format/editorconfig.h"
#include "format/format_failures.h"
#include "format/layout.h"
#include "format/replace_file.h"

namespace {

const char kUsage[] =
    "Usage: VELDOR-format [-l | -d | -w] [--indent N|tab] [file ...]\n"
    "Lay out each program for VELDOR the one way: each line indented by its\n"
    "nesting, tokens one space apart, every token, string, comment and line\n"
    "end kept as it is. With no file, or -, standard input to standard output.\n"
    "Exit status: 0 done, 1 a layout differs (-l, -d), 2 to 8 a failure.\n"
    "\n"
    "  -l             list the files whose layout differs\n"
    "  -d             print a unified diff of each file whose layout differs\n"
    "  -w             write each file in place, where its layout differs\n"
    "      --indent N|tab  indent N spaces (1 to 16) or one tab a level;\n"
    "                 else .editorconfig's indent_style and indent_size,\n"
    "                 else 2 spaces\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n";
const char kVersion[] = "VELDOR-format (VELDOR) " VELDOR_VERSION "\n";

// What is done with each file's formatted text.
enum class Mode { kPrint, kList, kDiff, kWrite };

struct Options {
  Mode mode = Mode::kPrint;
  bool indent_given = false;
  Indentation indentation;
  std::vector<std::string> files;
};

// Reads `value` as --indent's: a width from 1 to 16, or "tab".
bool ParseIndent(const char* value, Indentation* indentation) {
  if (std::strcmp(value, "tab") == 0) {
    indentation->tabs = true;
    return true;
  }
  char* end = nullptr;
  long width = std::strtol(value, &end, 10);
  if (*value < '0' || *value > '9' || *end != '\0' || width < 1 ||
      width > kMaxIndentWidth)
    return false;
  indentation->tabs = false;
  indentation->width = static_cast<int>(width);
  return true;
}

// Reads the arguments into `options`. False where they are not the
// command's: an unknown option, two modes, --indent without a valid
// value, -w on standard input.
bool ParseArguments(int argc, char** argv, Options* options) {
  bool mode_given = false;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options_end || arg == "-" || arg.empty() || arg[0] != '-') {
      options->files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
    } else if (arg == "-l" || arg == "-d" || arg == "-w") {
      Mode mode = arg == "-l" ? Mode::kList
                  : arg == "-d" ? Mode::kDiff
                                : Mode::kWrite;
      if (mode_given && mode != options->mode)
        return false;
      mode_given = true;
      options->mode = mode;
    } else if (arg == "--indent" && i + 1 < argc) {
      if (!ParseIndent(argv[++i], &options->indentation))
        return false;
      options->indent_given = true;
    } else if (arg.rfind("--indent=", 0) == 0) {
      if (!ParseIndent(arg.c_str() + 9, &options->indentation))
        return false;
      options->indent_given = true;
    } else {
      return false;
    }
  }
  if (options->files.empty())
    options->files.push_back(kStandardStream);
  if (options->mode == Mode::kWrite) {
    for (const std::string& file : options->files) {
      if (file == kStandardStream)
        return false;
    }
  }
  return true;
}

// Takes the formatted text as it comes: straight to standard output in
// blocks, or kept whole with where it changed, and notes whether any
// piece differs.
class FormattedText : public LayoutSink {
 public:
  explicit FormattedText(Mode mode) : mode_(mode) {}
  void Piece(std::uint64_t, std::string_view before,
             std::string_view after) override {
    bool changed = before != after;
    differs_ |= changed;
    if (mode_ == Mode::kDiff) {
      if (changed)
        changes_.push_back({before_.size(), before.size(), after_.size(),
                            after.size()});
      before_ += before;
    }
    if (mode_ == Mode::kList)
      return;
    after_ += after;
    if (mode_ == Mode::kPrint && after_.size() >= (std::size_t{1} << 16))
      Flush();
  }
  // Hands what is held to standard output, in print mode.
  void Flush() {
    if (!after_.empty() && !WriteStandardOutput(after_))
      write_failed_ = true;
    after_.clear();
  }
  bool differs() const { return differs_; }
  bool write_failed() const { return write_failed_; }
  const std::string& before() const { return before_; }
  const std::string& after() const { return after_; }
  const std::vector<TextChange>& changes() const { return changes_; }

 private:
  Mode mode_;
  bool differs_ = false;
  bool write_failed_ = false;
  std::string before_;
  std::string after_;
  std::vector<TextChange> changes_;
};

// Formats one file as `options` say. Gives kFormatted, kLayoutDiffers
// or the failure, which it has said.
int FormatFile(const std::string& file, const Options& options) {
  Indentation indentation = options.indentation;
  if (!options.indent_given && file != kStandardStream)
    EditorConfigIndentation(file, &indentation);
  if (!OpenInput(file))
    return FormatFails(kFormatInvalidInput, file);
  InputFileSource source;
  FormattedText text(options.mode);
  ReadStatus status = FormatProgram(&source, indentation, &text);
  CloseInput();
  if (status == ReadStatus::kReadFailed)
    return FormatFails(kFormatReadFailed, file);
  if (status == ReadStatus::kTokenTooLong)
    return FormatFails(kFormatTokenTooLong, file);
  switch (options.mode) {
    case Mode::kPrint:
      text.Flush();
      if (text.write_failed())
        return FormatFails(kFormatOutputNotWritten, file);
      return kFormatted;
    case Mode::kList:
      if (text.differs() && !WriteStandardOutput(file + "\n"))
        return FormatFails(kFormatOutputNotWritten, file);
      break;
    case Mode::kDiff:
      if (text.differs() &&
          !WriteStandardOutput(UnifiedDiff(file, text.before(), text.after(),
                                           text.changes())))
        return FormatFails(kFormatOutputNotWritten, file);
      break;
    case Mode::kWrite:
      if (text.differs() && !ReplaceContent(file, text.after()))
        return FormatFails(kFileNotWritten, file);
      return kFormatted;
  }
  return text.differs() ? kLayoutDiffers : kFormatted;
}

}  // namespace

int RunFormat(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    return WriteStandardOutput(kUsage) ? kFormatted : kFormatSyntax;
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    return WriteStandardOutput(kVersion) ? kFormatted : kFormatSyntax;
  Options options;
  if (!ParseArguments(argc, argv, &options))
    return FormatFails(kFormatSyntax);
  int result = kFormatted;
  for (const std::string& file : options.files) {
    int status = FormatFile(file, options);
    if (status == kFormatOutputNotWritten)
      return status;  // nothing more can be said
    if (result <= kLayoutDiffers && status > result)
      result = status;
  }
  return result;
}
