// One check: the arguments, the input, the checks, the report.
#include "check/check_run.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "check/check_failures.h"
#include "check/report.h"
#include "file.h"
#include "input_source.h"
#include "language/program.h"

namespace {

// What --help and --version, the only argument, print on standard output.
const char kUsage[] =
    "Usage: VELDOR-check infile main_function_name\n"
    "Report the mistakes in the program in infile for VELDOR that the\n"
    "calculator would hide, one line per finding on standard output, in the\n"
    "form compilers use; write no file. A - as infile is standard input.\n"
    "Exit status: 0 nothing found, 1 findings printed, 2 to 8 no check made.\n"
    "\n"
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

}  // namespace

int RunCheck(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    return Print(kUsage);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    return Print(kVersion);
  if (argc != 3)
    return CheckFails(kCheckSyntax);
  if (!OpenInput(argv[1]))
    return CheckFails(kCheckInvalidInput);
  InputFileSource source;
  Program program;
  ReadStatus status =
      ReadProgram(&source, argv[2], ModelDetail::kFindingsOnly, &program);
  if (status == ReadStatus::kReadFailed)
    return CheckFails(kCheckReadFailed);
  if (status == ReadStatus::kTokenTooLong)
    return CheckFails(kCheckTokenTooLong);
  Findings& findings = program.findings;
  if (!findings.empty()) {
    // The report never lands in the program it is about (`>> prog.txt`),
    // also where the system gives standard output's identity to no one
    // (wine), nor goes unread where standard output was closed.
    if (StandardOutputMayBeInput())
      return CheckFails(kReportIsInput);
    if (StartedClosed(1))
      return CheckFails(kReportNotWritten);
  }
  CloseInput();
  if (!WriteReport(Report(argv[1], &findings)))
    return CheckFails(kReportNotWritten);
  return findings.empty() ? kNothingFound : kFindingsReported;
}
