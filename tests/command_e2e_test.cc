// The command line and the two files: argument and file errors, the order
// of the checks, and what becomes of the files in each case.
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/messages.h"
#include "tests/run_veldor.h"

namespace {


const char kProgram[] = "\\<< 1 GLABEL L 2 \\>>\r\n";
const std::string kConverted =
    Complete({"\\<<", "\\<<", "1", "L", "\\>>", "'MAIN' STO", "\\<<", "2",
              "\\>>", "'L'", " STO ", "\\>>"});
const char kOld[] = "an older file, longer than nothing\n";

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir();
    WriteFile(Path("in.txt"), kProgram);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Path(const std::string& file) { return dir + "/" + file; }

  // Runs with `args` and checks the console and status; nothing ever
  // goes to standard error.
  void Expect(const std::vector<std::string>& args, const std::string& out,
              int status, const std::string& input = "") {
    RunOptions o;
    o.stdin_path = input;
    RunResult r = RunVeldor(args, dir, o);
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, status);
  }

  std::string dir;
};

// The cases that need POSIX files and calls: permission bits, /dev/full,
// the standard streams by name, named pipes. The run against the Windows
// build leaves them out by name.
class SystemCommandTest : public CommandTest {};

TEST_F(CommandTest, WrongNumberOfArgumentsOpensNoFile) {
  for (auto args : std::vector<std::vector<std::string>>{
           {},
           {"in.txt"},
           {"in.txt", "out.txt"},
           {"in.txt", "out.txt", "MAIN", "extra"},
           {"missing.txt", "out.txt"}}) {
    Expect(args, kSyntax, 1);
    EXPECT_FALSE(Exists(Path("out.txt")));
  }
}

TEST_F(CommandTest, BadInputIsReportedBeforeTheOutputIsTouched) {
  std::filesystem::create_directory(Path("adir"));
  for (std::string input : {"missing.txt", "adir", "nodir/in.txt"}) {
    Expect({input, "new.txt", "MAIN"}, kInvalidInput, 2);
    EXPECT_FALSE(Exists(Path("new.txt"))) << input;
    WriteFile(Path("old.txt"), kOld);
    Expect({input, "old.txt", "MAIN"}, kInvalidInput, 2);
    EXPECT_EQ(ReadFile(Path("old.txt")), kOld) << input;
    // An output that could not be opened either: the input error wins.
    Expect({input, "nodir/out.txt", "MAIN"}, kInvalidInput, 2);
  }
}

TEST_F(CommandTest, OutputThatCannotBeOpened) {
  std::filesystem::create_directory(Path("adir"));
  for (std::string output : {"nodir/out.txt", "adir"}) {
    Expect({"in.txt", output, "MAIN"}, kOpenFailed, 3);
  }
  EXPECT_TRUE(std::filesystem::is_empty(Path("adir")));
  EXPECT_EQ(ReadFile(Path("in.txt")), kProgram);
}

TEST_F(CommandTest, ExistingOutputIsEmptiedAndRewritten) {
  WriteFile(Path("out.txt"), std::string(4096, 'x'));
  Expect({"in.txt", "out.txt", "MAIN"}, "", 0);
  EXPECT_EQ(ReadFile(Path("out.txt")), kConverted);
}

TEST_F(SystemCommandTest, CreatedOutputIsAnOrdinaryFileUnderTheUmask) {
  // Under umask 0 the mode asked for shows whole: 0666, not 0644.
  for (mode_t mask : {027, 0}) {
    std::remove(Path("out.txt").c_str());
    mode_t old = umask(mask);
    Expect({"in.txt", "out.txt", "MAIN"}, "", 0);
    umask(old);
    struct stat st;
    ASSERT_EQ(stat(Path("out.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << mask;
  }
}

TEST_F(CommandTest, InputAndOutputThatAreOneFileAreRefused) {
  std::filesystem::create_directory(Path("sub"));
  std::filesystem::create_hard_link(Path("in.txt"), Path("hard.txt"));
  std::filesystem::create_symlink("in.txt", Path("soft.txt"));
  const std::string outputs[] = {"in.txt",         "./in.txt",
                                 "sub/../in.txt",  dir + "/in.txt",
                                 "hard.txt",       "soft.txt"};
  for (const std::string& output : outputs) {
    Expect({"in.txt", output, "MAIN"}, kSameFile, 5);
    EXPECT_EQ(ReadFile(Path("in.txt")), kProgram) << output;
  }
  // A copy is another file.
  std::filesystem::copy_file(Path("in.txt"), Path("copy.txt"));
  Expect({"in.txt", "copy.txt", "MAIN"}, "", 0);
  EXPECT_EQ(ReadFile(Path("copy.txt")), kConverted);
}

// Names beyond ASCII (and beyond any one Windows code page) open, and the
// same-file check sees through them.
TEST_F(CommandTest, FileNamesMayHoldAnyLetter) {
  WriteFile(Path("\u0436\u20ac.txt"), kProgram);
  Expect({"\u0436\u20ac.txt", "\u00e9\u4e2d.out", "MAIN"}, "", 0);
  EXPECT_EQ(ReadFile(Path("\u00e9\u4e2d.out")), kConverted);
  Expect({"\u0436\u20ac.txt", "\u0436\u20ac.txt", "MAIN"}, kSameFile, 5);
  EXPECT_EQ(ReadFile(Path("\u0436\u20ac.txt")), kProgram);
}

// The main function name is the same bytes on every platform: on
// Windows the UTF-8 of the Unicode argument, as a UTF-8 shell gives it on
// POSIX, not its bytes in a code page.
TEST_F(CommandTest, MainFunctionNameIsItsUtf8) {
  Expect({"in.txt", "out.txt", "\u0416"}, "", 0);
  const std::string store = "\x27\xD0\x96\x27\x20\x53\x54\x4F";  // 'Zhe' STO
  EXPECT_EQ(ReadFile(Path("out.txt")),
            Complete({"\\<<", "\\<<", "1", "L", "\\>>", store, "\\<<", "2",
                      "\\>>", "'L'", " STO ", "\\>>"}));
}

// Standard output on the input or the output, by its path (`>> in.txt`,
// `>> out.txt`), takes no message, also where the system gives its
// identity to no one (wine): the warning goes to standard error.
TEST_F(CommandTest, StandardOutputOnEitherFileTakesNoMessage) {
  const char nested[] = "\\<< \\<< GLABEL X A \\>> \\>>";
  const std::string converted =
      Complete({"\\<<", "\\<<", "\\<<", "X", "\\>>", "'MAIN' STO",
                "\\<<", "A", "\\>>", "\\>>", "'X'", " STO ", "\\>>"});
  for (const char* console : {"in.txt", "out.txt"}) {
    WriteFile(Path("in.txt"), nested);
    std::remove(Path("out.txt").c_str());
    RunOptions o;
    o.stdout_fd = open(Path(console).c_str(), O_WRONLY | O_CREAT | O_APPEND,
                       0600);
    RunResult r = RunVeldor({"in.txt", "out.txt", "MAIN"}, dir, o);
    close(o.stdout_fd);
    EXPECT_EQ(r.status, 0) << console;
    EXPECT_EQ(r.err, Warning("X")) << console;
    EXPECT_EQ(ReadFile(Path("in.txt")), nested) << console;
    EXPECT_EQ(ReadFile(Path("out.txt")), converted) << console;
  }
  // Standard output and error one `>> in.txt`: the warning goes nowhere.
  WriteFile(Path("in.txt"), nested);
  std::remove(Path("out.txt").c_str());
  RunOptions both;
  both.stdout_fd = both.stderr_fd =
      open(Path("in.txt").c_str(), O_WRONLY | O_APPEND);
  RunResult r = RunVeldor({"in.txt", "out.txt", "MAIN"}, dir, both);
  close(both.stdout_fd);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ReadFile(Path("in.txt")), nested);
  EXPECT_EQ(ReadFile(Path("out.txt")), converted);
}

// --help and --version as the only argument print on standard output;
// every other count of arguments is what it always was.
TEST_F(CommandTest, HelpAndVersionAsTheOnlyArgument) {
  RunResult r = RunVeldor({"--help"}, dir);
  EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
            "Usage: VELDOR infile outfile main_function_name\n");
  EXPECT_NE(r.out.find("\n      --help     "), std::string::npos);
  EXPECT_NE(r.out.find("\n      --version  "), std::string::npos);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  r = RunVeldor({"--version"}, dir);
  EXPECT_EQ(r.out, "VELDOR " VELDOR_VERSION "\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  Expect({"--help", "out.txt"}, kSyntax, 1);
  Expect({"--version", "out.txt", "MAIN", "extra"}, kSyntax, 1);
  Expect({"--help", "out.txt", "MAIN"}, kInvalidInput, 2);
  EXPECT_FALSE(Exists(Path("out.txt")));
}

// `-` is standard input as the input and standard output as the output,
// with the messages on standard error then; a file named - is ./-.
TEST_F(CommandTest, DashIsStandardInputOrOutput) {
  const char nested[] = "\\<< \\<< GLABEL X A \\>> \\>>";
  const std::string converted =
      Complete({"\\<<", "\\<<", "\\<<", "X", "\\>>", "'MAIN' STO",
                "\\<<", "A", "\\>>", "\\>>", "'X'", " STO ", "\\>>"});
  // A program piped in.
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  ASSERT_EQ(write(p[1], kProgram, sizeof kProgram - 1),
            static_cast<ssize_t>(sizeof kProgram - 1));
  close(p[1]);
  RunOptions piped;
  piped.stdin_fd = p[0];
  RunResult r = RunVeldor({"-", "out.txt", "MAIN"}, dir, piped);
  close(p[0]);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(ReadFile(Path("out.txt")), kConverted);
  // The output on standard output, the warning on standard error.
  WriteFile(Path("nested.txt"), nested);
  r = RunVeldor({"nested.txt", "-", "MAIN"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, converted);
  EXPECT_EQ(r.err, Warning("X"));
  // The file named -, as input (standard input is empty here) and as
  // output.
  WriteFile(Path("-"), kProgram);
  std::remove(Path("out.txt").c_str());
  Expect({"./-", "out.txt", "MAIN"}, "", 0);
  EXPECT_EQ(ReadFile(Path("out.txt")), kConverted);
  WriteFile(Path("-"), kOld);
  Expect({"in.txt", "./-", "MAIN"}, "", 0);
  EXPECT_EQ(ReadFile(Path("-")), kConverted);
}

TEST_F(SystemCommandTest, FailedWriteEndsTheRunWithStatus6) {
  Expect({"in.txt", "/dev/full", "MAIN"}, kWriteFailed, 6);
  // An empty input: the header and the trailer alone, and they fail.
  WriteFile(Path("empty.txt"), "");
  Expect({"empty.txt", "/dev/full", "MAIN"}, kWriteFailed, 6);
}

// Help or a version that reaches no one is no success: status 1 for
// VELDOR, 2 for VELDOR-check, their statuses of a wrong argument count.
TEST_F(SystemCommandTest, HelpThatCannotBeWrittenIsAFailure) {
  for (bool checker : {false, true}) {
    for (const char* what : {"--help", "--version"}) {
      RunOptions to_full;
      to_full.checker = checker;
      to_full.stdout_fd = open("/dev/full", O_WRONLY);
      RunResult r = RunVeldor({what}, dir, to_full);
      close(to_full.stdout_fd);
      EXPECT_EQ(r.status, checker ? 2 : 1) << what;
      RunOptions closed;
      closed.checker = checker;
      closed.close_stdout = true;
      r = RunVeldor({what}, dir, closed);
      EXPECT_EQ(r.status, checker ? 2 : 1) << what;
      EXPECT_EQ(r.err, "") << what;
    }
  }
}

TEST_F(SystemCommandTest, RunsInAPipeThroughStdinAndStdout) {
  Expect({"/dev/stdin", "/dev/stdout", "MAIN"}, kConverted, 0,
         Path("in.txt"));
}

// Every completed line reaches the file while the input is still coming:
// the input is a named pipe, and the output is read before it ends.
TEST_F(SystemCommandTest, EachCompletedLineReachesTheFileAtOnce) {
  ASSERT_EQ(mkfifo(Path("in.fifo").c_str(), 0600), 0);
  auto run = std::async(std::launch::async, [&] {
    return RunVeldor({"in.fifo", "out.txt", "MAIN"}, dir);
  });
  // Opened without blocking, so that a command that ends before it opens
  // the pipe fails the test instead of hanging it.
  int fifo = -1;
  for (int i = 0; i < 1000 && fifo < 0; ++i) {
    fifo = open(Path("in.fifo").c_str(), O_WRONLY | O_NONBLOCK);
    if (fifo < 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GE(fifo, 0);
  fcntl(fifo, F_SETFL, 0);

  // Waits, a bounded time, for the output to hold `want`.
  auto output_becomes = [&](const std::string& want) {
    for (int i = 0; i < 1000 && ReadFile(Path("out.txt")) != want; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ReadFile(Path("out.txt"));
  };
  auto send = [&](const std::string& bytes) {
    ASSERT_EQ(write(fifo, bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  };
  send("\\<< 1 GLABEL ");
  EXPECT_EQ(output_becomes(Partial({"\\<<", "\\<<", "1"})),
            Partial({"\\<<", "\\<<", "1"}));
  send("L\r\n2 ");
  EXPECT_EQ(output_becomes(Partial({"\\<<", "\\<<", "1", "L", "\\>>",
                                    "'MAIN' STO", "\\<<", "2"})),
            Partial({"\\<<", "\\<<", "1", "L", "\\>>", "'MAIN' STO", "\\<<",
                     "2"}));
  send("\\>>");
  close(fifo);
  RunResult r = run.get();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadFile(Path("out.txt")), kConverted);
}

}  // namespace
