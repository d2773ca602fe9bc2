// Every failure in the table, its message and its status, stands in the
// README and in the manual page, and so does the warning, so that neither
// can drift from the code.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "check/check_failures.h"
#include "convert/failures.h"
#include "convert/pass.h"
#include "format/format_failures.h"
#include "language/finding.h"
#include "tests/files.h"

namespace {

// The message as the documents show it: without the console's line end.
std::string Shown(const char* message) {
  std::string m = message;
  if (!m.empty() && m.back() == '\n')
    m.pop_back();
  return m;
}

TEST(ReadmeAndManualPages, NameEveryFailureWithItsStatus) {
  const std::string source = VELDOR_SOURCE_DIR;
  const std::string readme = ReadFile(source + "/README.md");
  const std::string page = ReadFile(source + "/doc/VELDOR.1.in");
  ASSERT_FALSE(readme.empty());
  ASSERT_FALSE(page.empty());
  for (const StatusMessage& f : kFailures) {
    const std::string message = Shown(f.message);
    const std::string status = std::to_string(f.status);
    // README: a row of the status table, "| 7 | ... | `message` ...".
    std::size_t row = readme.find("\n| " + status + " |",
                                  readme.find("## Messages and exit statuses"));
    ASSERT_NE(row, std::string::npos) << "README: no row for " << status;
    std::string line = readme.substr(row + 1, readme.find('\n', row + 1) - row);
    EXPECT_NE(line.find("`" + message + "`"), std::string::npos)
        << "README: row " << status << " does not give " << message;
    // The page: the message in DIAGNOSTICS with its status, and the
    // status under EXIT STATUS.
    std::size_t at = page.find(".B \"" + message + "\"");
    ASSERT_NE(at, std::string::npos) << "page: no " << message;
    std::size_t status_at = page.find("(status " + status + ")", at);
    EXPECT_NE(status_at, std::string::npos) << "page: " << message;
    EXPECT_EQ(page.find(".TP", at + 1) > status_at, true)
        << "page: " << message << " is not given status " << status;
    EXPECT_NE(page.find("\n.TP\n" + status + "\n", page.find(".SH \"EXIT STATUS\"")),
              std::string::npos)
        << "page: status " << status << " not under EXIT STATUS";
  }
}

// As groff source writes it: every '-' as "\-".
std::string InPage(const std::string& text) {
  std::string out;
  for (char c : text)
    out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

// A message as a row of a Markdown table holds it: every "|" as "\|".
std::string InTable(const std::string& text) {
  std::string out;
  for (char c : text)
    out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out;
}

// Each failure of `failures` has its row in the README's section
// `heading`, giving its message, and its entry under EXIT STATUS in the
// manual page `page_file`, giving it too.
template <std::size_t N>
void ExpectEveryFailureDocumented(const StatusMessage (&failures)[N],
                                  const std::string& heading,
                                  const std::string& page_file) {
  const std::string source = VELDOR_SOURCE_DIR;
  const std::string readme = ReadFile(source + "/README.md");
  const std::string page = ReadFile(source + "/doc/" + page_file);
  ASSERT_FALSE(page.empty());
  const std::size_t section = readme.find(heading);
  ASSERT_NE(section, std::string::npos);
  for (const StatusMessage& f : failures) {
    const std::string message = Shown(f.message);
    const std::string status = std::to_string(f.status);
    std::size_t row = readme.find("\n| " + status + " |", section);
    ASSERT_NE(row, std::string::npos) << "README: no row for " << status;
    std::string line = readme.substr(row + 1, readme.find('\n', row + 1) - row);
    EXPECT_NE(line.find("`" + InTable(message) + "`"), std::string::npos)
        << "README: row " << status << " does not give " << message;
    // The page: the status under EXIT STATUS, its message in its entry.
    std::size_t entry = page.find("\n.TP\n.B " + status + "\n",
                                  page.find(".SH \"EXIT STATUS\""));
    ASSERT_NE(entry, std::string::npos) << "page: no status " << status;
    std::string text = page.substr(entry, page.find("\n.TP", entry + 1) - entry);
    EXPECT_NE(text.find(InPage(message)), std::string::npos)
        << "page: status " << status << " does not give " << message;
  }
}

TEST(ReadmeAndManualPages, NameEveryCheckerFailureWithItsStatus) {
  ExpectEveryFailureDocumented(kCheckFailures, "## Checking a program", "VELDOR-check.1.in");
}

TEST(ReadmeAndManualPages, NameEveryFormatterFailureWithItsStatus) {
  ExpectEveryFailureDocumented(kFormatFailures, "## Formatting a program", "VELDOR-format.1.in");
}

// Every kind of finding has its row in the README's table of kinds and
// its entry under FINDINGS in the checker's manual page, each saying
// where it is an error.
TEST(ReadmeAndManualPages, NameEveryKindOfFinding) {
  const std::string source = VELDOR_SOURCE_DIR;
  const std::string readme = ReadFile(source + "/README.md");
  const std::string page = ReadFile(source + "/doc/VELDOR-check.1.in");
  const std::size_t section = readme.find("## Checking a program");
  const std::size_t findings = page.find(".SH FINDINGS");
  ASSERT_NE(section, std::string::npos);
  ASSERT_NE(findings, std::string::npos);
  for (const FindingKindInfo& kind : kFindingKinds) {
    const bool error = kind.severity == Severity::kError;
    std::size_t row =
        readme.find("\n| `" + std::string(kind.name) + "` |", section);
    ASSERT_NE(row, std::string::npos) << "README: no row for " << kind.name;
    std::string line = readme.substr(row + 1, readme.find('\n', row + 1) - row);
    EXPECT_EQ(line.find("an error") != std::string::npos, error)
        << "README: the row of " << kind.name << " gives another severity";
    std::size_t entry = page.find("\n.TP\n.B " + InPage(kind.name) + "\n",
                                  findings);
    ASSERT_TRUE(entry != std::string::npos &&
                entry < page.find(".SH", findings + 1))
        << "page: no entry for " << kind.name;
    std::string text = page.substr(entry, page.find("\n.TP", entry + 1) - entry);
    EXPECT_EQ(text.find("error:") != std::string::npos, error)
        << "page: the entry of " << kind.name << " gives another severity";
  }
}

// How often `text` stands in `doc`.
int Count(const std::string& doc, const std::string& text) {
  int n = 0;
  for (std::size_t at = doc.find(text); at != std::string::npos;
       at = doc.find(text, at + 1))
    ++n;
  return n;
}

// Every Vim makeprg they give quotes the file name for the shell (%:S),
// so that a name with a space stays one argument.
TEST(ReadmeAndManualPages, GiveAMakeprgThatKeepsTheFileNameWhole) {
  const std::string source = VELDOR_SOURCE_DIR;
  const std::string readme = ReadFile(source + "/README.md");
  const std::string page = ReadFile(source + "/doc/VELDOR-check.1.in");
  EXPECT_EQ(Count(readme, "makeprg=VELDOR-check\\ %:S\\ MAIN"),
            Count(readme, "makeprg="));
  EXPECT_EQ(Count(page, "makeprg=VELDOR\\-check\\e\\ %:S\\e\\ MAIN"),
            Count(page, "makeprg="));
  EXPECT_GT(Count(readme, "makeprg=") + Count(page, "makeprg="), 0);
}

// The README's command for the arm64 build leaves out the cases that
// .ci/run leaves out under the emulator, so that it passes as given.
TEST(ReadmeAndManualPages, GiveTheArm64TestCommandAsCiRunsIt) {
  const std::string source = VELDOR_SOURCE_DIR;
  const std::string readme = ReadFile(source + "/README.md");
  std::istringstream ci(ReadFile(source + "/.ci/run"));
  std::string filter;
  for (std::string line; std::getline(ci, line);) {
    if (line.rfind("not_emulated=", 0) == 0)
      filter = line.substr(13);
    else if (line.rfind("not_emulated+=", 0) == 0)
      filter += line.substr(14);
  }
  ASSERT_FALSE(filter.empty()) << ".ci/run names no case to leave out";
  const std::size_t arm64 = readme.find("build-arm64/VELDOR-check");
  ASSERT_NE(arm64, std::string::npos);
  const std::string command =
      readme.substr(arm64, readme.find("```", arm64) - arm64);
  EXPECT_NE(command.find("build/tests/veldor_e2e_tests --gtest_filter='-" +
                         filter + "'"),
            std::string::npos)
      << command;
}

// The README's end-to-end command under wine is the one .ci/run runs,
// its filter included, so that it passes as given.
TEST(ReadmeAndManualPages, GiveTheWindowsTestCommandAsCiRunsIt) {
  const std::string source = VELDOR_SOURCE_DIR;
  const std::string readme = ReadFile(source + "/README.md");
  const std::string ci = ReadFile(source + "/.ci/run");
  const std::string command = "build/tests/veldor_e2e_tests";
  const std::size_t ci_windows = ci.find("build-windows/VELDOR-check.exe");
  ASSERT_NE(ci_windows, std::string::npos);
  const std::size_t ci_run = ci.find(command, ci_windows);
  ASSERT_NE(ci_run, std::string::npos);
  const std::string ci_line = ci.substr(ci_run, ci.find('\n', ci_run) - ci_run);
  EXPECT_NE(ci_line, command) << ".ci/run leaves no case out under wine";
  const std::size_t windows = readme.find("build-windows/VELDOR-check.exe");
  ASSERT_NE(windows, std::string::npos);
  const std::string block =
      readme.substr(windows, readme.find("```", windows) - windows);
  EXPECT_NE(block.find(ci_line + "\n"), std::string::npos) << block;
}

TEST(ReadmeAndManualPages, GiveTheWarningAsPrinted) {
  const std::string source = VELDOR_SOURCE_DIR;
  const std::string readme = ReadFile(source + "/README.md");
  const std::string page = ReadFile(source + "/doc/VELDOR.1.in");
  EXPECT_NE(readme.find(std::string(kWarningBeforeName) + "NAME" +
                        kWarningAfterName),
            std::string::npos);
  EXPECT_NE(page.find(std::string(kWarningBeforeName) + "\\fIname\\fP" +
                      kWarningAfterName),
            std::string::npos);
}

}  // namespace
