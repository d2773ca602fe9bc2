// Running the built command from a test.
#include "tests/run_veldor.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The longest a run may take before it is killed.
constexpr auto kRunLimit = std::chrono::seconds(60);

// The command line prefix: VELDOR_TEST_WRAPPER when set, a program and
// its options split at spaces (wine, or
// qemu-aarch64 -L /usr/aarch64-linux-gnu), then VELDOR_TEST_COMMAND (or
// VELDOR_TEST_CHECK_COMMAND for the checker), a path taken whole, when
// set, so that the same cases can run against another build of the
// command; else the command built beside the tests.
std::vector<std::string> Command(bool checker) {
  std::vector<std::string> words;
  const char* wrapper = std::getenv("VELDOR_TEST_WRAPPER");
  const char* command = std::getenv(checker ? "VELDOR_TEST_CHECK_COMMAND"
                                            : "VELDOR_TEST_COMMAND");
  std::istringstream wrapper_words(wrapper ? wrapper : "");
  for (std::string word; wrapper_words >> word;)
    words.push_back(word);
  if (command && *command)
    words.push_back(command);
  else
    words.push_back(checker ? VELDOR_CHECK_BINARY : VELDOR_BINARY);
  return words;
}

// Moves all that stands in the pipe `fd` (non-blocking) onto `all`.
void Drain(int fd, std::string& all) {
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
    all.append(buf, static_cast<std::size_t>(n));
}

// Makes `fd` the descriptor `target` of the child, or opens `path` there.
void Place(int fd, const std::string& path, int flags, int target) {
  if (fd < 0)
    fd = open(path.c_str(), flags, 0600);
  if (fd < 0 || dup2(fd, target) < 0)
    _exit(127);
}

void Limit(int resource, long bytes) {
  if (bytes <= 0)
    return;
  struct rlimit r = {static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  if (setrlimit(resource, &r) != 0)
    _exit(127);
}

}  // namespace

RunResult RunWords(std::vector<std::string> words, const std::string& dir,
                   const RunOptions& options) {
  std::vector<char*> argv;
  for (auto& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  // The environment, made before the fork: the child only calls what is
  // safe in a copy of a process with several threads.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    env.push_back(*e);
  if (!options.faults.empty()) {
    // LD_PRELOAD splits at spaces, so the library is named by a link in
    // the run's directory, relative to it.
    symlink(VELDOR_FAULTS_LIBRARY, (dir + "/.faults.so").c_str());
    env.push_back("LD_PRELOAD=./.faults.so");
    env.push_back("VELDOR_FAULTS=" + options.faults);
    // The sanitizers' runtime need not come first for the faults to work.
    env.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
  }
  std::vector<char*> envp;
  for (auto& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  // Standard output and error are pipes, read as the run goes: a pipe
  // is what a console that may take messages is on every platform, where
  // a file may have no identity to read.
  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
    std::abort();

  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0)
      _exit(127);
    Place(options.stdin_fd,
          options.stdin_path.empty() ? "/dev/null" : options.stdin_path,
          O_RDONLY, 0);
    Place(options.stdout_fd >= 0 ? options.stdout_fd : out_pipe[1], "",
          0, 1);
    Place(options.stderr_fd >= 0 ? options.stderr_fd : err_pipe[1], "", 0,
          2);
    if (options.close_stdin)
      close(0);
    if (options.close_stdout)
      close(1);
    if (options.close_stderr)
      close(2);
    // Nothing but the three standard descriptors is handed on.
    for (int fd = 3; fd < 1024; ++fd)
      close(fd);
    Limit(RLIMIT_AS, options.address_space_limit);
    Limit(RLIMIT_FSIZE, options.file_size_limit);
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);
  fcntl(err_pipe[0], F_SETFL, O_NONBLOCK);
  RunResult r;
  int ws = 0;
  struct rusage usage = {};
  auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  while (pid > 0) {
    pid_t done = wait4(pid, &ws, WNOHANG, &usage);
    if (done == pid || done < 0)
      break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      wait4(pid, &ws, 0, &usage);
      r.timed_out = true;
      break;
    }
    struct pollfd ready[2] = {{out_pipe[0], POLLIN, 0},
                              {err_pipe[0], POLLIN, 0}};
    poll(ready, 2, 2);
    Drain(out_pipe[0], r.out);
    Drain(err_pipe[0], r.err);
  }
  if (WIFEXITED(ws) && !r.timed_out)
    r.status = WEXITSTATUS(ws);
  if (WIFSIGNALED(ws))
    r.signal = WTERMSIG(ws);
  r.peak_kib = usage.ru_maxrss;
  // Whatever the run wrote is in the pipes now. Their ends are not read
  // to the end of file: a process the run left behind (a wine server) may
  // hold them open.
  Drain(out_pipe[0], r.out);
  Drain(err_pipe[0], r.err);
  close(out_pipe[0]);
  close(err_pipe[0]);
  return r;
}

RunResult RunVeldor(const std::vector<std::string>& args,
                    const std::string& dir, const RunOptions& options) {
  std::vector<std::string> words = Command(options.checker);
  words.insert(words.end(), args.begin(), args.end());
  return RunWords(words, dir, options);
}

RunResult RunWindowsHelper(const std::vector<std::string>& args,
                           const std::string& dir,
                           const RunOptions& options) {
  std::vector<std::string> words = Command(false);
  std::string command = words.back();
  words.back() = command.substr(0, command.rfind('/') + 1) +
                 "veldor_test_helper.exe";
  words.insert(words.end(), args.begin(), args.end());
  return RunWords(words, dir, options);
}

bool RunByCi() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

std::string MakeTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") +
                     "/veldor-test-XXXXXX";
  if (!mkdtemp(tmpl.data()))
    std::abort();
  return tmpl;
}

std::string Complete(const std::vector<std::string>& lines) {
  std::string s;
  for (std::size_t i = 0; i < lines.size(); ++i)
    s += (i ? "\r\n" : "") + lines[i];
  return s;
}

std::string Partial(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines)
    s += l + "\r\n";
  return s;
}
