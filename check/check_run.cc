// One check: the arguments, the input, the checks, the report.
#include "check/check_run.h"

#include <cstdio>
#include <string>

#include "check/check_failures.h"
#include "check/checker.h"
#include "check/finding.h"
#include "file.h"
#include "input/token_reader.h"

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
  KeepPositions();
  Findings findings;
  Status status = CheckLabels(argv[2], &findings);
  if (status == kReadFailed)
    return CheckFails(kCheckReadFailed);
  if (status == kTokenTooLong)
    return CheckFails(kCheckTokenTooLong);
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
