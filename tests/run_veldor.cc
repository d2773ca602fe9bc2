// Running the built command from a test.
#include "tests/run_veldor.h"

#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The command line prefix: VELDOR_TEST_COMMAND (words split at spaces)
// when set, so that the same cases can run against another build of the
// command, else the command built beside the tests.
std::vector<std::string> Command() {
  std::vector<std::string> words;
  const char* env = std::getenv("VELDOR_TEST_COMMAND");
  std::istringstream in(env && *env ? env : VELDOR_BINARY);
  for (std::string w; in >> w;)
    words.push_back(w);
  return words;
}

}  // namespace

bool NativeCommand() {
  const char* env = std::getenv("VELDOR_TEST_COMMAND");
  return !(env && *env);
}

RunResult RunVeldor(const std::vector<std::string>& args,
                    const std::string& dir, const std::string& input) {
  std::string out_path = dir + "/.stdout", err_path = dir + "/.stderr";
  std::vector<std::string> words = Command();
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    int in = open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0)
      _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  RunResult r;
  int ws = 0;
  if (pid > 0 && waitpid(pid, &ws, 0) == pid && WIFEXITED(ws))
    r.status = WEXITSTATUS(ws);
  r.out = ReadFile(out_path);
  r.err = ReadFile(err_path);
  unlink(out_path.c_str());
  unlink(err_path.c_str());
  return r;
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
