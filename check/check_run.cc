// One check: the arguments, the inputs, the checks, the report.
#include "check/check_run.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "check/check_failures.h"
#include "check/columns.h"
#include "check/report.h"
#include "check/together.h"
#include "file/file.h"
#include "file/input_source.h"
#include "language/program.h"
#include "language/switches.h"

namespace {

// What --help and --version, the only argument, print on standard output.
const char kUsage[] =
    "Usage: VELDOR-check infile main_function_name\n"
    "  or:  VELDOR-check [option]... infile main_function_name\n"
    "                    [infile main_function_name]...\n"
    "Report the mistakes in the program in infile for VELDOR that the\n"
    "calculator would hide, one line per finding on standard output, in the\n"
    "form compilers use; write no file. A - as infile is standard input.\n"
    "Several programs are checked as they will live together.\n"
    "Exit status: 0 nothing found, 1 findings printed, 2 to 8 no check made.\n"
    "\n"
    "      --extern NAME  NAME is stored by another program: no jump to it\n"
    "                     is an undefined label (repeatable)\n"
    "      --disable KIND report no finding of KIND (repeatable)\n"
    "      --column-unit=UNIT  count columns in bytes (the default), in\n"
    "                     characters (UTF-16, as VS Code) or on the screen\n"
    "                     (display: tab stops of 8, as Emacs and GCC)\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n";
const char kVersion[] = "VELDOR-check (VELDOR) " VELDOR_VERSION "\n";

// Hands `text` to standard output. False if it could not all be written.
bool WriteOut(const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
         std::fflush(stdout) == 0;
}

// Hands the report to standard output. False if it could not all be
// written; then a regular file is cut back to where the report began, so
// that no report cut short stays there to be taken for the whole.
bool WriteReport(const std::string& report) {
  long long start = StandardOutputEnd();
  if (WriteOut(report))
    return true;
  if (start >= 0)
    CutStandardOutput(start);
  return false;
}

// Prints `text`, the help or the version: status 0, or the status of a
// wrong argument count where standard output could not take it.
int Print(const char* text) {
  return !StartedClosed(1) && WriteOut(text) ? kNothingFound : kCheckSyntax;
}

// A program to check: its file as given and its main function name.
struct Pair {
  std::string file;
  std::string main_name;
};

// What the arguments ask for.
struct Request {
  CheckSettings settings;
  ColumnUnit unit = ColumnUnit::kByte;
  std::vector<Pair> pairs;
};

// Reads the options before the files, then the files and their names.
// False where they are not a check's; an unknown kind is said on
// standard error, before the syntax. One pair alone is read as it
// stands, options or not, as it always was.
bool ReadArguments(int argc, char** argv, Request* request) {
  int i = 1;
  if (argc != 3) {
    for (; i < argc; ++i) {
      std::string arg = argv[i];
      std::string value;
      std::string option;
      if (arg == "--") {
        ++i;
        break;
      }
      if ((arg == "--extern" || arg == "--disable") && i + 1 < argc) {
        option = arg;
        value = argv[++i];
      } else if (arg.rfind("--extern=", 0) == 0 ||
                 arg.rfind("--disable=", 0) == 0) {
        option = arg.substr(0, arg.find('='));
        value = arg.substr(arg.find('=') + 1);
      } else if (arg.rfind("--column-unit=", 0) == 0) {
        if (!ColumnUnitNamed(arg.substr(arg.find('=') + 1), &request->unit)) {
          std::fprintf(stderr, "No unit of columns: %s\n",
                       Shown(arg.substr(arg.find('=') + 1)).c_str());
          return false;
        }
        continue;
      } else {
        break;
      }
      if (option == "--extern") {
        request->settings.externs.push_back(value);
        continue;
      }
      FindingKind kind;
      if (!KindNamed(value, &kind) ||
          InfoOf(kind).severity == Severity::kError) {
        std::fprintf(stderr, "No kind of finding to switch off: %s\n",
                     Shown(value).c_str());
        return false;
      }
      request->settings.disabled.push_back(kind);
    }
  }
  if (argc - i < 2 || (argc - i) % 2 != 0)
    return false;
  for (; i < argc; i += 2)
    request->pairs.push_back({argv[i], argv[i + 1]});
  return true;
}

// One program read: its model, or the status that stopped the check;
// `is_output` whether standard output may be its file.
int ReadOne(const Pair& pair, const ModelOptions& options, ColumnUnit unit,
            Program* program, bool* is_output) {
  if (!OpenInput(pair.file))
    return CheckFails(kCheckInvalidInput);
  InputFileSource source;
  // Columns in another unit are counted by a second reading, which a
  // pipe cannot give.
  if (unit != ColumnUnit::kByte && !source.CanReadAgain()) {
    std::fputs("Columns in characters or on the screen need a file, not a "
               "pipe!\n", stderr);
    CloseInput();
    return kCheckSyntax;
  }
  ReadStatus status = ReadProgram(&source, pair.main_name,
                                  ModelDetail::kFindingsOnly, program, options);
  if (status == ReadStatus::kReadFailed)
    return CheckFails(kCheckReadFailed);
  if (status == ReadStatus::kTokenTooLong)
    return CheckFails(kCheckTokenTooLong);
  std::vector<Position*> positions;
  for (Finding& f : program->findings)
    positions.push_back(&f.at);
  for (Label& label : program->labels)
    positions.push_back(&label.name_span.start);
  if (!CountColumns(&source, unit, positions))
    return CheckFails(kCheckReadFailed);
  *is_output = StandardOutputMayBeInput();
  CloseInput();
  return kNothingFound;
}

}  // namespace

int RunCheck(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    return Print(kUsage);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    return Print(kVersion);
  Request request;
  if (!ReadArguments(argc, argv, &request))
    return CheckFails(kCheckSyntax);
  // Several programs are compared by their labels, which one alone
  // does not keep.
  std::vector<ProgramInFile> programs(request.pairs.size());
  ModelOptions options;
  options.keep_labels = programs.size() > 1;
  bool into_input = false;
  for (std::size_t i = 0; i < programs.size(); ++i) {
    programs[i].file = request.pairs[i].file;
    programs[i].main_name = request.pairs[i].main_name;
    bool is_output = false;
    int status =
        ReadOne(request.pairs[i], options, request.unit, &programs[i].program,
                &is_output);
    if (status != kNothingFound)
      return status;
    into_input |= is_output;
  }
  if (programs.size() > 1)
    CheckTogether(&programs);
  bool found = false;
  for (ProgramInFile& p : programs) {
    ApplySwitches(p.program.switches, request.settings, &p.program.findings);
    found |= !p.program.findings.empty();
  }
  // A report never lands in a program it is about (`>> prog.txt`), also
  // where the system gives standard output's identity to no one (wine),
  // nor goes unread where standard output was closed.
  if (found && into_input)
    return CheckFails(kReportIsInput);
  if (found && StartedClosed(1))
    return CheckFails(kReportNotWritten);
  std::string report;
  for (ProgramInFile& p : programs)
    report += Report(p.file, &p.program.findings);
  if (!WriteReport(report))
    return CheckFails(kReportNotWritten);
  return found ? kFindingsReported : kNothingFound;
}
