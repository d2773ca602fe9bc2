// One check: the arguments, the input, the checks, the report.
#include "check/check_run.h"

#include <cstdio>
#include <string>

#include "check/check_failures.h"
#include "check/report.h"
#include "file.h"
#include "input_source.h"
#include "language/program.h"

namespace {

// Hands the report to standard output. False if it could not all be
// written.
bool WriteReport(const std::string& report) {
  return std::fwrite(report.data(), 1, report.size(), stdout) ==
             report.size() &&
         std::fflush(stdout) == 0;
}

}  // namespace

int RunCheck(int argc, char** argv) {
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
    // nor goes unread where standard output was closed.
    if (SameFile(IdentityOfDescriptor(1), IdentityOfInput()))
      return CheckFails(kReportIsInput);
    if (StartedClosed(1))
      return CheckFails(kReportNotWritten);
  }
  CloseInput();
  if (!WriteReport(Report(argv[1], &findings)))
    return CheckFails(kReportNotWritten);
  return findings.empty() ? kNothingFound : kFindingsReported;
}
