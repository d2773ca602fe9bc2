// End-to-end tests of VELDOR-format: the built command on real files,
// its bytes, standard output, standard error and status; and the proof
// that formatting never changes what the converter writes.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/random_programs.h"
#include "tests/run_veldor.h"

namespace {

namespace fs = std::filesystem;

// The formatter under test: VELDOR_TEST_FORMAT_COMMAND under
// VELDOR_TEST_WRAPPER where it is given (a cross build's, under its
// emulator), else the one built beside the tests.
const char* FormatCommand() {
  const char* command = std::getenv("VELDOR_TEST_FORMAT_COMMAND");
  // A variable that is set but empty counts as unset, and the null result sends Format to the
  // binary built beside the tests.
  return command && *command ? command : nullptr;
}

RunResult Format(std::vector<std::string> args, const std::string& dir,
                 const RunOptions& options = {}) {
  std::vector<std::string> words;
  if (FormatCommand()) {
    // The wrapper is read only when a command is given too. It may be unset, and a std::string
    // must not be built from a null pointer, hence the empty string.
    std::istringstream wrapper(std::getenv("VELDOR_TEST_WRAPPER")
                                   ? std::getenv("VELDOR_TEST_WRAPPER")
                                   : "");
    // Extraction splits at white space, so a wrapper of an emulator and two options becomes three
    // words, all standing before the command they run.
    for (std::string word; wrapper >> word;)
      words.push_back(word);
    words.push_back(FormatCommand());
  } else {
    words.push_back(VELDOR_FORMAT_BINARY);
  }
  words.insert(words.end(), args.begin(), args.end());
  return RunWords(words, dir, options);
}

// What the converter makes of `program` with `main_name`: its status, its
// console and its output file's bytes.
std::string Converted(const std::string& dir, const std::string& program,
                      const std::string& main_name) {
  WriteFile(dir + "/in.txt", program);
  // A converter that fails may write nothing. Without this removal the output of the previous call
  // in the same directory would be read as this one's and hide a difference.
  fs::remove(dir + "/out.txt");
  RunResult r = RunVeldor({"in.txt", "out.txt", main_name}, dir);
  // Joined into one string, a single comparison covers status, console and bytes. An output file
  // that was never written reads as empty, so two programs that fail alike compare equal.
  return std::to_string(r.status) + "\n" + r.out + r.err + "\n" +
         ReadFile(dir + "/out.txt");
}

// The formatted `program`, as the command prints it from standard input.
std::string Formatted(const std::string& dir, const std::string& program,
                      const std::vector<std::string>& args = {}) {
  WriteFile(dir + "/stdin.txt", program);
  RunOptions options;
  options.stdin_path = dir + "/stdin.txt";
  RunResult r = Format(args, dir, options);
  // These checks are not fatal, so after a failure the caller still gets whatever was printed and
  // goes on comparing.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  return r.out;
}

// Holds the command to the converter's output for several main names,
// and to formatting once.
void ExpectSameConversion(const std::string& dir, const std::string& program,
                          const std::string& what) {
  std::string formatted = Formatted(dir, program);
  for (const char* main_name : {"MAIN", "PRG", "LOOP", "A"})
    EXPECT_EQ(Converted(dir, formatted, main_name),
              Converted(dir, program, main_name))
        << what << " with " << main_name;
  // The text already laid out with the default indentation is formatted again with tabs and must
  // match the original formatted with tabs directly. This shows that the first pass leaves nothing
  // behind that steers the second.
  EXPECT_EQ(Formatted(dir, formatted, {"--indent", "tab"}),
            Formatted(dir, program, {"--indent", "tab"}))
      << what;
}

TEST(FormatInvariants, TheConverterWritesTheSameForEveryProgramAtHand) {
  std::string dir = MakeTempDir();
  const fs::path source = VELDOR_SOURCE_DIR;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(source / "examples"))
    files.push_back(e.path());
  // The corpus lies beside the source tree, not in it. A checkout without it passes on the other
  // programs, but a CI run must have it.
  const fs::path corpus = source / ".." / "shared" / "corpus";
  if (fs::is_directory(corpus)) {
    for (const auto& e : fs::directory_iterator(corpus))
      files.push_back(e.path());
  } else if (RunByCi()) {
    FAIL() << "no program corpus at " << corpus;
  }
  for (const fs::path& file : files)
    ExpectSameConversion(dir, ReadFile(file.string()), file.string());
  nlohmann::json table =
      nlohmann::json::parse(ReadFile((source / "tests/token_cases.json").string()));
  for (const auto& c : table["cases"])
    ExpectSameConversion(dir, c["input"].get<std::string>(),
                         c["name"].get<std::string>());
  // The fixed seed starts the generator in the same state on every run, so a failure can be
  // repeated.
  std::mt19937 rng(26122026);
  // The size argument grows from 5 to 64. HasFailure also sees failures from the files and table
  // cases above, in which case no random program is tried.
  for (int i = 0; i < 60 && !HasFailure(); ++i)
    ExpectSameConversion(dir, RandomProgram(&rng, 5 + i), "random " + std::to_string(i));
}

// One run of the command and all it should leave on the console.
struct CommandCase {
  const char* what;
  std::vector<std::string> args;
  std::string out;
  std::string err;
  int status;
};

TEST(FormatCommand, PrintsListsDiffsAndFailsAsItsTableSays) {
  std::string dir = MakeTempDir();
  // All cases share these two files, one that formatting changes and one already in the default
  // layout, so a case that wrote to either would spoil those after it.
  WriteFile(dir + "/ugly.txt", "\\<<\n1   2\n\\>>\n");
  WriteFile(dir + "/neat.txt", "\\<<\n  1 2\n\\>>\n");
  fs::create_directory(dir + "/folder");
  const std::string syntax =
      "Syntax: VELDOR-format [-l | -d | -w] [--indent N|tab] [file ...]\n";
  // Status 1 means that -l or -d found a difference, 2 a wrong command line and 3 an unreadable
  // input. With missing.txt and ugly.txt together both 1 and 3 apply, and 3 is expected.
  const CommandCase cases[] = {
      {"a file to standard output", {"ugly.txt"}, "\\<<\n  1 2\n\\>>\n", "", 0},
      {"files one after another", {"neat.txt", "ugly.txt"},
       "\\<<\n  1 2\n\\>>\n\\<<\n  1 2\n\\>>\n", "", 0},
      {"--indent N", {"--indent", "3", "ugly.txt"}, "\\<<\n   1 2\n\\>>\n", "", 0},
      {"--indent=tab", {"--indent=tab", "ugly.txt"}, "\\<<\n\t1 2\n\\>>\n", "", 0},
      {"-l lists the files that differ", {"-l", "neat.txt", "ugly.txt"},
       "ugly.txt\n", "", 1},
      {"-l with none that differs", {"-l", "neat.txt"}, "", "", 0},
      {"-d prints a unified diff", {"-d", "ugly.txt", "neat.txt"},
       "--- ugly.txt.orig\n+++ ugly.txt\n@@ -1,3 +1,3 @@\n \\<<\n-1   2\n+  1 2\n \\>>\n",
       "", 1},
      {"a missing file is named, the others still done",
       {"-l", "missing.txt", "ugly.txt"}, "ugly.txt\n",
       "missing.txt: Invalid input file!\n", 3},
      {"a directory", {"folder"}, "", "folder: Invalid input file!\n", 3},
      {"an unknown option", {"-x", "ugly.txt"}, "", syntax, 2},
      {"two modes", {"-l", "-w", "ugly.txt"}, "", syntax, 2},
      {"an indentation out of range", {"--indent", "17", "ugly.txt"}, "", syntax, 2},
      {"--indent with no value", {"--indent"}, "", syntax, 2},
      {"-w on standard input", {"-w", "-"}, "", syntax, 2},
      {"-w with no file", {"-w"}, "", syntax, 2},
      {"--version", {"--version"}, "VELDOR-format (VELDOR) " VELDOR_VERSION "\n", "", 0},
  };
  for (const CommandCase& c : cases) {
    RunResult r = Format(c.args, dir);
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
  }
  EXPECT_EQ(ReadFile(dir + "/ugly.txt"), "\\<<\n1   2\n\\>>\n")
      << "no mode but -w writes a file";
}

TEST(FormatCommand, ReadsStandardInputWithNoFileOrADash) {
  std::string dir = MakeTempDir();
  // The last line has no line end here. The one added must be CR LF like the others in the input,
  // not a bare line feed.
  EXPECT_EQ(Formatted(dir, "\\<<\r\n1\r\n\\>>"), "\\<<\r\n  1\r\n\\>>\r\n");
  EXPECT_EQ(Formatted(dir, "{ 1\n}", {"-"}), "{ 1\n}\n");
}

// The permission bits and the identity of the file at `path`.
struct stat StatOf(const std::string& path) {
  // Zeroed first, so that a failed stat returns zeros and not indeterminate values. Unlike Exists,
  // stat follows links.
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st;
}

// The names in `dir`.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  // Directory iteration has no specified order, so the names are sorted to compare with a fixed
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FormatInPlace, ReplacesAFileThatDiffersKeepingItsPermissionBits) {
  std::string dir = MakeTempDir();
  WriteFile(dir + "/ugly.txt", "\\<<\n1   2\n\\>>\n");
  // Under the common umask of 022 a newly created file would get 0644, so 0640 shows that the bits
  // were carried over.
  chmod((dir + "/ugly.txt").c_str(), 0640);
  fs::create_symlink("ugly.txt", dir + "/link.txt");
  RunResult r = Format({"-w", "link.txt"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(ReadFile(dir + "/ugly.txt"), "\\<<\n  1 2\n\\>>\n");
  // The mask drops the file type, which st_mode holds as well.
  EXPECT_EQ(StatOf(dir + "/ugly.txt").st_mode & 07777, 0640u);
  EXPECT_TRUE(fs::is_symlink(dir + "/link.txt")) << "the link stays a link";
  // The full listing also shows that no temporary file is left beside the target.
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"link.txt", "ugly.txt"}));
}

TEST(FormatInPlace, LeavesAFormattedFileUntouched) {
  std::string dir = MakeTempDir();
  WriteFile(dir + "/neat.txt", "\\<<\n  1 2\n\\>>\n");
  struct stat before = StatOf(dir + "/neat.txt");
  RunResult r = Format({"-w", "neat.txt"}, dir);
  EXPECT_EQ(r.status, 0);
  struct stat after = StatOf(dir + "/neat.txt");
  // A new inode would betray a replacement by renaming, and a changed modification time below a
  // rewrite in place.
  EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

TEST(FormatInPlace, AFailedWriteLeavesTheFileAsItWasAndNothingBeside) {
  std::string dir = MakeTempDir();
  std::string program = "\\<<\n";
  // The program comes to 4 + 2000 * 6 + 4 = 12008 bytes, well over the limit of 4096 set below,
  // and indenting only lengthens it. The 12 bytes of the formatted ugly.txt fit.
  for (int i = 0; i < 2000; ++i)
    program += "1 2 +\n";
  program += "\\>>\n";
  WriteFile(dir + "/big.txt", program);
  WriteFile(dir + "/ugly.txt", "\\<<\n1\n\\>>\n");
  RunOptions options;
  options.file_size_limit = 4096;  // a disk that fills up
  RunResult r = Format({"-w", "big.txt", "ugly.txt"}, dir, options);
  // The later success with ugly.txt must not reset the status that big.txt caused.
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "big.txt: Failed to write the file!\n");
  EXPECT_EQ(ReadFile(dir + "/big.txt"), program);
  EXPECT_EQ(ReadFile(dir + "/ugly.txt"), "\\<<\n  1\n\\>>\n")
      << "the other file is still written";
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"big.txt", "ugly.txt"}));
}

TEST(FormatInPlace, NamesATargetThatCannotBeWritten) {
  std::string dir = MakeTempDir();
  fs::create_directory(dir + "/folder");
  // The first target is a directory and the second lies in a directory that does not exist. Both
  // must be reported, so the run may not stop at the first.
  RunResult r = Format({"-w", "folder", "missing/x.txt"}, dir);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err,
            "folder: Invalid input file!\nmissing/x.txt: Invalid input file!\n");
  EXPECT_TRUE(fs::is_directory(dir + "/folder"));
  EXPECT_TRUE(fs::is_empty(dir + "/folder"));
}

TEST(FormatEditorConfig, FollowsTheIndentationOfTheFilesSection) {
  std::string dir = MakeTempDir();
  // The root line ends the search for settings here, so a file further up cannot affect the test.
  // The name tabs/tab.txt matches both sections, and the later one wins, giving a tab in place of
  // four spaces.
  WriteFile(dir + "/.editorconfig",
            "root = true\n[*.txt]\nindent_style = space\nindent_size = 4\n"
            "[tabs/*.txt]\nindent_style = tab\n");
  fs::create_directory(dir + "/tabs");
  const std::string program = "\\<<\n1\n\\>>\n";
  WriteFile(dir + "/four.txt", program);
  WriteFile(dir + "/tabs/tab.txt", program);
  RunResult r = Format({"four.txt", "tabs/tab.txt"}, dir);
  // The cross builds read none.
  if (!VELDOR_FORMAT_EDITORCONFIG || FormatCommand())
    GTEST_SKIP() << "this build reads no .editorconfig";
  EXPECT_EQ(r.out, "\\<<\n    1\n\\>>\n\\<<\n\t1\n\\>>\n");
  r = Format({"--indent", "2", "four.txt"}, dir);
  EXPECT_EQ(r.out, "\\<<\n  1\n\\>>\n") << "--indent comes first";
}

}  // namespace
