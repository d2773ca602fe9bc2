// The run's contract with the operating system, on POSIX: failed and
// interrupted calls, inherited standard streams, files named twice,
// closed descriptors, signals and memory. Every case runs the real
// command; faults of the operating system are injected by a preloaded
// library (faults.cc).
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/messages.h"
#include "tests/run_veldor.h"

namespace {

constexpr std::size_t kMaxToken = std::size_t{16} << 20;

#ifdef VELDOR_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

const char kNested[] = "\\<< \\<< GLABEL X A \\>> \\>>";
const char kOld[] = "an older file, longer than nothing\n";
const std::string kWarning = Warning("X");
const std::string kNestedOut =
    Complete({"\\<<", "\\<<", "\\<<", "X", "\\>>", "'MAIN' STO", "\\<<", "A",
              "\\>>", "\\>>", "'X'", " STO ", "\\>>"});

// A program of many lines, more than one block of the reader and more
// than a pipe holds, with labels, jumps and CR LF line ends.
std::string LongProgram() {
  std::string p = "\\<<\r\n";
  for (int i = 0; i < 20000; ++i)
    p += "  " + std::to_string(i) + " GLABEL L" + std::to_string(i % 7) +
         " DUP GOTOGL L" + std::to_string(i % 5) + "\r\n";
  return p + "\\>>\r\n";
}

class SystemTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = MakeTempDir(); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Path(const std::string& file) { return dir + "/" + file; }

  // Converts `input` from in.txt to out.txt with `options`.
  RunResult Convert(const std::string& input, const RunOptions& options = {}) {
    WriteFile(Path("in.txt"), input);
    std::remove(Path("out.txt").c_str());
    return RunVeldor({"in.txt", "out.txt", "MAIN"}, dir, options);
  }

  // What a run with no fault makes of `input`.
  std::string CleanOutput(const std::string& input) {
    RunResult r = Convert(input);
    EXPECT_EQ(r.status, 0);
    return ReadFile(Path("out.txt"));
  }

  std::string dir;
};

RunOptions Faults(const std::string& faults) {
  RunOptions o;
  o.faults = faults;
  return o;
}

TEST_F(SystemTest, FailedReadEndsTheRunWithStatus7) {
  struct {
    const char* title;
    std::string input;
    std::string faults;
    std::string output;
  } cases[] = {
      {"between tokens", "\\<< 1 2 3 \\>>", "read-error-at=7",
       Partial({"\\<<", "\\<<", "1"})},
      {"inside a token", "\\<< 1 ABCDEF \\>>", "read-error-at=8",
       Partial({"\\<<", "\\<<", "1"})},
      {"while a label name is awaited", "\\<< 1 GLABEL L \\>>",
       "read-error-at=12", Partial({"\\<<", "\\<<", "1"})},
      {"in a later block", LongProgram(), "read-error-at=70000", ""},
  };
  for (const auto& c : cases) {
    RunResult r = Convert(c.input, Faults(c.faults));
    EXPECT_EQ(r.status, 7) << c.title;
    EXPECT_EQ(r.out, kReadFailed) << c.title;
    EXPECT_EQ(r.err, "") << c.title;
    std::string output = ReadFile(Path("out.txt"));
    if (!c.output.empty()) {
      EXPECT_EQ(output, c.output) << c.title;
    }
    // Whole lines only, and never a trailer.
    EXPECT_EQ(output.substr(output.size() - 2), "\r\n") << c.title;
  }
  // A file whose reads fail from the first.
  RunResult r = RunVeldor({"/proc/self/mem", "out.txt", "MAIN"}, dir);
  EXPECT_EQ(r.status, 7);
  EXPECT_EQ(r.out, kReadFailed);
  EXPECT_EQ(ReadFile(Path("out.txt")), Partial({"\\<<"}));
}

TEST_F(SystemTest, InterruptedAndShortCallsChangeNothing) {
  const std::string program = LongProgram();
  const std::string want = CleanOutput(program);
  for (const char* faults : {"eintr", "short-writes", "eintr,short-writes"}) {
    RunResult r = Convert(program, Faults(faults));
    EXPECT_EQ(r.status, 0) << faults;
    EXPECT_EQ(r.out + r.err, "") << faults;
    EXPECT_TRUE(ReadFile(Path("out.txt")) == want) << faults;
  }
  // The console's messages are whole under the same faults.
  RunResult r = Convert(kNested, Faults("eintr,short-writes"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kWarning);
  EXPECT_EQ(ReadFile(Path("out.txt")), kNestedOut);
}

TEST_F(SystemTest, FailedCloseOfTheOutputIsStatus6) {
  RunResult r = Convert(kNested, Faults("close-error"));
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.out, kWarning + kWriteFailed);
  // Everything was handed over before the close, the trailer included.
  EXPECT_EQ(ReadFile(Path("out.txt")), kNestedOut);
}

// Sends `bytes` into `fd` in a few pieces with pauses between, then closes
// it, so that a non-blocking reader finds the pipe empty on the way.
void Trickle(int fd, const std::string& bytes) {
  std::size_t piece = bytes.size() / 4 + 1;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::size_t n = std::min(piece, bytes.size() - at);
    for (std::size_t done = 0; done < n;) {
      ssize_t w = write(fd, bytes.data() + at + done, n - done);
      if (w > 0)
        done += static_cast<std::size_t>(w);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  close(fd);
}

// Reads `fd` to its end, slowly at first, so that a non-blocking writer
// finds the pipe full on the way.
std::string Drain(int fd) {
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::string all;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) != 0;) {
    if (n > 0)
      all.append(buf, static_cast<std::size_t>(n));
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  close(fd);
  return all;
}

TEST_F(SystemTest, NonBlockingStandardStreamsAreWaitedFor) {
  const std::string program = LongProgram();
  const std::string want = CleanOutput(program);
  {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    fcntl(p[0], F_SETFL, O_NONBLOCK);
    auto writer = std::async(std::launch::async, Trickle, p[1], program);
    RunOptions o;
    o.stdin_fd = p[0];
    RunResult r = RunVeldor({"/dev/stdin", "out.txt", "MAIN"}, dir, o);
    close(p[0]);
    writer.get();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_TRUE(ReadFile(Path("out.txt")) == want);
  }
  {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    fcntl(p[1], F_SETFL, O_NONBLOCK);
    auto reader = std::async(std::launch::async, Drain, p[0]);
    RunOptions o;
    o.stdout_fd = p[1];
    RunResult r = RunVeldor({"in.txt", "/dev/stdout", "MAIN"}, dir, o);
    close(p[1]);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(reader.get() == want);
  }
}

TEST_F(SystemTest, StandardStreamsAreUsedAsInherited) {
  WriteFile(Path("in.txt"), kNested);
  // `>> log` appends to what the log holds.
  WriteFile(Path("log"), "older lines\n");
  RunOptions append;
  append.stdout_fd = open(Path("log").c_str(), O_WRONLY | O_APPEND);
  RunResult r = RunVeldor({"in.txt", "/dev/stdout", "MAIN"}, dir, append);
  close(append.stdout_fd);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ReadFile(Path("log")), "older lines\n" + kNestedOut);
  // The warning went to standard error, not into the log.
  EXPECT_EQ(r.err, kWarning);

  // In a pipe, `> prog.out`: the program alone in the file.
  RunOptions piped;
  piped.stdin_path = Path("in.txt");
  piped.stdout_fd = open(Path("prog.out").c_str(),
                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
  r = RunVeldor({"/dev/stdin", "/dev/stdout", "MAIN"}, dir, piped);
  close(piped.stdout_fd);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, kWarning);
  EXPECT_EQ(ReadFile(Path("prog.out")), kNestedOut);
}

// `{ VELDOR /dev/stdin out M; cat; } < file`: what stands behind the
// Ctrl-Z is left for the next reader of a seekable input, wherever the
// Ctrl-Z falls, in a comment or a string too.
TEST_F(SystemTest, NothingBehindACtrlZIsTakenFromASeekableInput) {
  const std::string rest = "after the end\n" + std::string(100000, 'r');
  for (std::string program : {"\\<< 1 \\>>", "\\<< 1 \\>> @ note",
                              "\\<< \"1 \\>>"}) {
    WriteFile(Path("in.txt"), program + "\x1a" + rest);
    RunOptions shared;
    shared.stdin_fd = open(Path("in.txt").c_str(), O_RDONLY);
    RunResult r = RunVeldor({"/dev/stdin", "out.txt", "MAIN"}, dir, shared);
    EXPECT_EQ(r.status, 0) << program;
    EXPECT_EQ(lseek(shared.stdin_fd, 0, SEEK_CUR),
              static_cast<off_t>(program.size() + 1)) << program;
    std::string left(rest.size() + 1, '\0');
    EXPECT_EQ(read(shared.stdin_fd, left.data(), left.size()),
              static_cast<ssize_t>(rest.size())) << program;
    left.resize(rest.size());
    EXPECT_TRUE(left == rest) << program;
    close(shared.stdin_fd);
  }
}

// /dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N and
// /proc/thread-self/fd/N, however many slashes and `.` components spell
// them, and `-`, are all the inherited descriptor N, used as it is: `>>`
// appends, nothing is truncated, the access it was opened with is

// A path that reaches an inherited descriptor through the file system,
// by symbolic links, `..` or the process's own number under /proc, is
// that descriptor too, for VELDOR and VELDOR-check alike: `>> log` keeps
// the log's earlier lines, and an input handed over part read is read
// from where it stood. What the system would not open as the descriptor
// (a slash behind it, a number with a leading zero) names no file.
TEST_F(SystemTest, APathThatReachesAnInheritedDescriptorIsThatDescriptor) {
  WriteFile(Path("in.txt"), kNested);
  const std::string here = std::filesystem::path(dir).filename().string();
  for (const auto& [link, target] :
       std::vector<std::pair<std::string, std::string>>{
           {"stdout-link", "/dev/stdout"},
           {"fd-link", "/proc/self/fd/1"},
           {"link-to-link", "stdout-link"},
           {"self-link", "/proc/self"},
           {"dev-link", "/dev"},
           {"stdin-link", "/dev/stdin"},
           {"leading-zero-link", "/dev/fd/01"}})
    ASSERT_EQ(symlink(target.c_str(), Path(link).c_str()), 0) << link;
  const char* const reaching[] = {
      "/dev/../dev/stdout", "/proc/self/../self/fd/1", "/dev/fd/../fd/1",
      "stdout-link", "fd-link", "link-to-link", "self-link/fd/1",
      "dev-link/stdout", "dev-link/../dev/fd/1", "./stdout-link"};
  std::vector<std::vector<std::string>> runs;
  for (const char* output : reaching)
    runs.push_back({VELDOR_BINARY, "in.txt", output, "MAIN"});
  runs.push_back({VELDOR_BINARY, "in.txt", "../" + here + "/stdout-link",
                  "MAIN"});
  // The process's own number, as a shell's exec gives it.
  for (const char* own : {"/proc/$$/fd/1", "/proc/$$/task/$$/fd/1"})
    runs.push_back({"sh", "-c",
                    std::string("exec \"$0\" in.txt ") + own + " MAIN",
                    VELDOR_BINARY});
  for (const auto& words : runs) {
    const std::string& output = words[words.size() - 2 + (words[0] == "sh")];
    WriteFile(Path("log"), "older lines\n");
    RunOptions o;
    o.stdout_fd = open(Path("log").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(o.stdout_fd, 0);
    RunResult r = RunWords(words, dir, o);
    close(o.stdout_fd);
    EXPECT_EQ(r.status, 0) << output;
    EXPECT_EQ(r.err, kWarning) << output;
    EXPECT_EQ(ReadFile(Path("log")), "older lines\n" + kNestedOut) << output;
  }
  for (const char* unknown :
       {"stdout-link/", "stdout-link/.", "leading-zero-link",
        "self-link/fd/01"}) {
    RunResult r = RunVeldor({"in.txt", unknown, "MAIN"}, dir);
    EXPECT_EQ(r.status, 3) << unknown;
    EXPECT_EQ(r.out, kOpenFailed) << unknown;
  }
  // The checker, on standard input handed over after its first line.
  WriteFile(Path("two.txt"), "GOTOGL X\nGOTOGL Y\n");
  for (const char* input : {"stdin-link", "/dev/../dev/stdin",
                            "self-link/fd/0"}) {
    RunOptions handed_over;
    handed_over.checker = true;
    handed_over.stdin_fd = open(Path("two.txt").c_str(), O_RDONLY);
    ASSERT_EQ(lseek(handed_over.stdin_fd, 9, SEEK_SET), 9);
    RunResult r = RunVeldor({input, "MAIN"}, dir, handed_over);
    close(handed_over.stdin_fd);
    EXPECT_EQ(r.status, 1) << input;
    // One finding, for the jump to Y, on the first line read.
    EXPECT_EQ(r.out.rfind(std::string(input) + ":1:8: warning: no label Y ",
                          0),
              0u)
        << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  }
}
// checked, and so is the same file.
TEST_F(SystemTest, EveryNameOfAnInheritedDescriptorIsThatDescriptor) {
  WriteFile(Path("in.txt"), kNested);
  // Each name of standard output (1) or error (2), that stream >> log;
  // the warning goes to the other one.
  const struct {
    const char* output;
    int fd;
  } names[] = {{"/dev/stdout", 1},     {"/dev/fd/1", 1},
               {"/proc/self/fd/1", 1}, {"/proc/thread-self/fd/1", 1},
               {"//dev/stdout", 1},    {"/dev/./stdout", 1},
               {"-", 1},               {"/dev/stderr", 2},
               {"/dev/fd/2", 2},       {"/proc/self/fd/2", 2},
               {"/dev//./fd/2", 2}};
  for (const auto& name : names) {
    WriteFile(Path("log"), "older lines\n");
    RunOptions o;
    int log = open(Path("log").c_str(), O_WRONLY | O_APPEND);
    (name.fd == 1 ? o.stdout_fd : o.stderr_fd) = log;
    RunResult r = RunVeldor({"in.txt", name.output, "MAIN"}, dir, o);
    close(log);
    EXPECT_EQ(r.status, 0) << name.output;
    EXPECT_EQ(name.fd == 1 ? r.err : r.out, kWarning) << name.output;
    EXPECT_EQ(ReadFile(Path("log")), "older lines\n" + kNestedOut)
        << name.output;
  }
  // Another descriptor, handed on as 3>>log.
  {
    WriteFile(Path("log"), "older lines\n");
    int log = open(Path("log").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(log, 0);
    RunOptions o;
    o.stdout_fd = log;
    RunResult r = RunVeldor({"in.txt", "/dev/stdout", "MAIN"}, dir, o);
    close(log);
    EXPECT_EQ(ReadFile(Path("log")), "older lines\n" + kNestedOut);
  }
  for (const char* input : {"/dev/stdin", "/dev/fd/0", "/proc/self/fd/0",
                            "/proc/thread-self/fd/0", "//dev/./stdin", "-"}) {
    std::remove(Path("out.txt").c_str());
    RunOptions o;
    o.stdin_path = Path("in.txt");
    RunResult r = RunVeldor({input, "out.txt", "MAIN"}, dir, o);
    EXPECT_EQ(r.status, 0) << input;
    EXPECT_EQ(ReadFile(Path("out.txt")), kNestedOut) << input;
  }
  // Standard input is open for reading only, standard output (a pipe
  // here) for writing only; a number the run was not started with is no
  // file.
  WriteFile(Path("other.txt"), kOld);
  RunOptions from_other;
  from_other.stdin_path = Path("other.txt");
  RunResult r = RunVeldor({"in.txt", "/dev/fd/0", "MAIN"}, dir, from_other);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, kOpenFailed);
  EXPECT_EQ(ReadFile(Path("other.txt")), kOld);
  // Standard output named as the input: the message goes to standard
  // error.
  r = RunVeldor({"/proc/self/fd/1", "out.txt", "MAIN"}, dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, kInvalidInput);
  // Nor is a number with a leading zero, nor a name with a slash at its
  // end, which asks for a directory.
  for (const char* unknown : {"/dev/fd/3", "/dev/fd/9", "/proc/self/fd/3",
                              "/dev/fd/01", "/dev/stdout/",
                              "/dev/stdout/."}) {
    r = RunVeldor({"in.txt", unknown, "MAIN"}, dir);
    EXPECT_EQ(r.status, 3) << unknown;
    EXPECT_EQ(r.out, kOpenFailed) << unknown;
  }
  EXPECT_EQ(ReadFile(Path("in.txt")), kNested);
  // A device open for both, named twice as one descriptor: allowed, as
  // for /dev/null named twice, and closed once.
  RunOptions both_ways;
  both_ways.stdin_fd = open("/dev/null", O_RDWR);
  r = RunVeldor({"/dev/fd/0", "/dev/stdin", "MAIN"}, dir, both_ways);
  close(both_ways.stdin_fd);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out + r.err, "");
  // The input as standard output, named by its descriptor: refused, the
  // input untouched.
  for (const char* output : {"/dev/fd/1", "-"}) {
    RunOptions onto_input;
    onto_input.stdout_fd = open(Path("in.txt").c_str(), O_WRONLY | O_APPEND);
    r = RunVeldor({"in.txt", output, "MAIN"}, dir, onto_input);
    close(onto_input.stdout_fd);
    EXPECT_EQ(r.status, 5) << output;
    EXPECT_EQ(r.err, kSameFile) << output;
    EXPECT_EQ(ReadFile(Path("in.txt")), kNested) << output;
  }
}

TEST_F(SystemTest, SocketsServeAsStandardStreams) {
  int in[2], out[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, in), 0);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, out), 0);
  ASSERT_EQ(write(in[1], kNested, sizeof kNested - 1),
            static_cast<ssize_t>(sizeof kNested - 1));
  shutdown(in[1], SHUT_WR);
  auto reader = std::async(std::launch::async, Drain, out[1]);
  RunOptions o;
  o.stdin_fd = in[0];
  o.stdout_fd = out[0];
  RunResult r = RunVeldor({"/dev/stdin", "/dev/stdout", "MAIN"}, dir, o);
  close(in[0]);
  close(in[1]);
  close(out[0]);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, kWarning);
  EXPECT_EQ(reader.get(), kNestedOut);
}

TEST_F(SystemTest, OneFileNamedTwiceIsRefusedWithoutAByteMoved) {
  // A pipe named twice.
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  ASSERT_EQ(write(p[1], "\\<< A \\>>", 9), 9);
  RunOptions o;
  o.stdin_fd = p[0];
  RunResult r = RunVeldor({"/dev/stdin", "/dev/stdin", "MAIN"}, dir, o);
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.out, kSameFile);
  close(p[1]);
  char left[16];
  EXPECT_EQ(read(p[0], left, sizeof left), 9);
  close(p[0]);

  // A named pipe named twice: refused at once, not left waiting in open()
  // for a writer; and again with a writer that keeps it open.
  ASSERT_EQ(mkfifo(Path("p.fifo").c_str(), 0600), 0);
  r = RunVeldor({"p.fifo", "p.fifo", "MAIN"}, dir);
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.out, kSameFile);
  int fifo = open(Path("p.fifo").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(fifo, 0);
  ASSERT_EQ(write(fifo, "\\<< A \\>>", 9), 9);
  r = RunVeldor({"p.fifo", "p.fifo", "MAIN"}, dir);
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.out, kSameFile);
  EXPECT_EQ(read(fifo, left, sizeof left), 9);
  close(fifo);

  // The input as standard output: the message must not land in it.
  WriteFile(Path("in.txt"), kNested);
  RunOptions onto_input;
  onto_input.stdout_fd = open(Path("in.txt").c_str(), O_RDWR);
  r = RunVeldor({"in.txt", "/dev/stdout", "MAIN"}, dir, onto_input);
  close(onto_input.stdout_fd);
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.err, kSameFile);
  EXPECT_EQ(ReadFile(Path("in.txt")), kNested);

  // The null device named twice is no harm.
  r = RunVeldor({"/dev/null", "/dev/null", "MAIN"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out + r.err, "");
}

// Standard output that is the output file, by name or as /dev/stdout,
// takes no message even when the input cannot be opened.
TEST_F(SystemTest, NoMessageLandsInTheOutputBeforeItIsOpened) {
  for (const char* output : {"/dev/stdout", "out.txt"}) {
    RunOptions o;
    o.stdout_fd = open(Path("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                       0600);
    RunResult r = RunVeldor({"missing.txt", output, "MAIN"}, dir, o);
    close(o.stdout_fd);
    EXPECT_EQ(r.status, 2) << output;
    EXPECT_EQ(r.err, kInvalidInput) << output;
    EXPECT_EQ(ReadFile(Path("out.txt")), "") << output;
  }
}

TEST_F(SystemTest, ClosedStandardDescriptorsAreNotTakenByTheFiles) {
  RunOptions o;
  o.close_stdin = true;
  o.close_stdout = true;
  RunResult r = Convert(kNested, o);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadFile(Path("out.txt")), kNestedOut);
  EXPECT_EQ(ReadFile(Path("in.txt")), kNested);

  // Standard error closed, standard output on the output file, the input
  // as /dev/stdin: the output holds the program alone, the warning going
  // nowhere that a file could be.
  RunOptions closed_error;
  closed_error.close_stderr = true;
  closed_error.stdin_path = Path("in.txt");
  closed_error.stdout_fd = open(Path("out.txt").c_str(),
                                O_WRONLY | O_CREAT | O_TRUNC, 0600);
  r = RunVeldor({"/dev/stdin", "out.txt", "MAIN"}, dir, closed_error);
  close(closed_error.stdout_fd);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ReadFile(Path("out.txt")), kNestedOut);
}

// A standard descriptor closed at the start names no file, by any of its
// names, as a descriptor the run was not started with: the null device
// that stands in for it is not what the name meant.
TEST_F(SystemTest, AClosedStandardDescriptorNamesNoFile) {
  WriteFile(Path("in.txt"), kNested);
  WriteFile(Path("out.txt"), kOld);
  const struct {
    const char* input;
    const char* output;
    int closed;
    int status;
  } cases[] = {
      {"/dev/stdin", "out.txt", 0, 2},      {"/dev/fd/0", "out.txt", 0, 2},
      {"/proc/self/fd/0", "out.txt", 0, 2}, {"-", "out.txt", 0, 2},
      {"in.txt", "/dev/stdout", 1, 3},      {"in.txt", "-", 1, 3},
      {"in.txt", "/dev/stderr", 2, 3},      {"in.txt", "/dev/fd/2", 2, 3},
  };
  for (const auto& c : cases) {
    RunOptions o;
    o.close_stdin = c.closed == 0;
    o.close_stdout = c.closed == 1;
    o.close_stderr = c.closed == 2;
    RunResult r = RunVeldor({c.input, c.output, "MAIN"}, dir, o);
    EXPECT_EQ(r.status, c.status) << c.input << " " << c.output;
    // The message stands on standard output unless that was closed.
    EXPECT_EQ(r.out, c.closed == 1 ? ""
                     : c.status == 2 ? kInvalidInput
                                     : kOpenFailed)
        << c.input << " " << c.output;
    EXPECT_EQ(ReadFile(Path("out.txt")), kOld) << c.input;
    EXPECT_EQ(ReadFile(Path("in.txt")), kNested) << c.input;
  }
}

TEST_F(SystemTest, NoSignalEndsTheRun) {
  // The console's reader is gone: the warning is lost, the run goes on.
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  close(p[0]);
  RunOptions console_gone;
  console_gone.stdout_fd = p[1];
  RunResult r = Convert(kNested, console_gone);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ReadFile(Path("out.txt")), kNestedOut);

  // The output's reader is gone.
  r = RunVeldor({"in.txt", "/dev/stdout", "MAIN"}, dir, console_gone);
  close(p[1]);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.err, kWriteFailed);

  // The output grows past the file size limit.
  RunOptions limited;
  limited.file_size_limit = 4096;
  r = Convert(LongProgram(), limited);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.out, kWriteFailed);
  EXPECT_EQ(ReadFile(Path("out.txt")).size(), 4096u);

  // One byte short of the whole output: the file ends in the trailer less
  // its last byte, a partial line.
  limited.file_size_limit = static_cast<long>(kNestedOut.size()) - 1;
  r = Convert(kNested, limited);
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.out, kWarning + kWriteFailed);
  EXPECT_EQ(ReadFile(Path("out.txt")),
            kNestedOut.substr(0, kNestedOut.size() - 1));
}

TEST_F(SystemTest, MemoryIsBoundedByTheLongestToken) {
  RunResult r = RunVeldor({"/dev/zero", "out.txt", "MAIN"}, dir);
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(r.out, kTooLong);
  EXPECT_EQ(ReadFile(Path("out.txt")), Partial({"\\<<"}));

  const std::string longest(kMaxToken, 'F');
  r = Convert("\\<< " + longest + " \\>>");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(ReadFile(Path("out.txt")) ==
              Complete({"\\<<", "\\<<", longest, "\\>>", "'MAIN'", " STO ",
                        "\\>>"}));

  // A label name of the longest size is held three times at most: the
  // token, the line that writes it and the segment name. (The sanitizers'
  // own memory would swamp the figure.)
  r = Convert("\\<< GLABEL " + longest + " \\>>");
  EXPECT_EQ(r.status, 0);
  if (!kSanitized) {
    EXPECT_LT(r.peak_kib, 3 * 16 * 1024 + 8 * 1024);
  }

  for (const std::string& input :
       {"\\<< 1 " + longest + "F \\>>", "\\<< 1 GLABEL " + longest + "F"}) {
    r = Convert(input);
    EXPECT_EQ(r.status, 8);
    EXPECT_EQ(r.out, kTooLong);
    EXPECT_TRUE(ReadFile(Path("out.txt")) == Partial({"\\<<", "\\<<", "1"}));
  }
}

// The address space limit cannot apply under the address sanitizer, which
// reserves far more than any limit leaves; that build leaves this case out.
#ifndef VELDOR_SANITIZED
TEST_F(SystemTest, FailedAllocationIsStatus9) {
  RunOptions o;
  o.address_space_limit = 30 << 20;
  RunResult r = Convert("\\<< GLABEL " + std::string(kMaxToken, 'L'), o);
  EXPECT_EQ(r.status, 9);
  EXPECT_EQ(r.out, kOutOfMemory);
  EXPECT_EQ(r.err, "");
}
#endif

}  // namespace
