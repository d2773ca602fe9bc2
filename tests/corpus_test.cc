// Real programs of the language, none of them with labels: each converts
// with status 0 and a silent console, and its output decodes back into
// what the calculator keeps of the file: its tokens, comments dropped and
// strings whole. 51 of them hold comments (`@` to the end of the line);
// five hold strings with spaces, which must stand whole on one line.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/round_trip.h"
#include "tests/run_veldor.h"

namespace {

namespace fs = std::filesystem;

// Notes why the test is skipped, in a file named after it in the folder
// where ctest lists the reasons (tests/skip_notes.sh).
void NoteSkip(const std::string& reason) {
  const char* notes = std::getenv("VELDOR_SKIP_NOTES");
  if (notes == nullptr)
    return;
  const ::testing::TestInfo* test =
      ::testing::UnitTest::GetInstance()->current_test_info();
  WriteFile(std::string(notes) + "/" + test->test_suite_name() + "." +
                test->name(),
            reason + "\n");
}

// The real programs, in ../shared/corpus beside the source. Where they
// are missing the tests are skipped, except in CI.
class Corpus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_directory(corpus)) {
      if (RunByCi())
        FAIL() << "no program corpus at " << corpus;
      NoteSkip("no program corpus at " + corpus.string());
      GTEST_SKIP() << "no program corpus at " << corpus;
    }
    for (const auto& entry : fs::directory_iterator(corpus)) {
      if (entry.path().extension() == ".txt")
        programs.push_back(entry.path());
    }
  }
  const fs::path corpus =
      fs::path(VELDOR_SOURCE_DIR) / ".." / "shared" / "corpus";
  std::vector<fs::path> programs;  // every program of the corpus
};

TEST_F(Corpus, EveryRealProgramRoundTrips) {
  const std::multimap<std::string, std::string> whole_strings = {
      {"NVAN.txt", "\"Bonne Ann\\233e\""},
      {"SYRSC.txt", "\"flight time\""},
      {"SYRSC.txt", "\"max. altitude\""},
      {"annee.txt", "\"Bienvenue en\""},
      {"challenge_NWban.txt", "\"NUMWORKS CALC\""},
      {"challenge_jmdavid.txt", "\" \""},
  };
  std::string dir = MakeTempDir();
  for (const fs::path& program : programs) {
    std::string input = ReadFile(program.string());
    fs::remove(dir + "/out.txt");
    RunResult r = RunVeldor({program.string(), "out.txt", "PRG"}, dir);
    const std::string file = program.filename().string();
    EXPECT_EQ(r.status, 0) << file;
    EXPECT_EQ(r.out + r.err, "") << file;
    Decoded d = DecodeOutput(ReadFile(dir + "/out.txt"), "PRG");
    EXPECT_TRUE(d.ok && d.complete) << file << ": " << d.error;
    EXPECT_EQ(d.tokens, Expect(input).tokens) << file;
    auto [first, last] = whole_strings.equal_range(file);
    for (auto it = first; it != last; ++it)
      EXPECT_NE(std::find(d.tokens.begin(), d.tokens.end(), it->second),
                d.tokens.end())
          << file << " lost the string " << it->second;
  }
  EXPECT_EQ(programs.size(), 60u);
  fs::remove_all(dir);
}

// The checker on the same programs. Two of them never close their outer
// program (the calculator loads them only because its input ends there);
// the other 58 hold nothing to report.
TEST_F(Corpus, CheckerFindsTheTwoProgramsLeftOpen) {
  const std::string unclosed =
      ": warning: 1 program opened with \\<< is never closed, the first of "
      "them here: the output will not load as one program; add the missing "
      "\\>> [unclosed]\n";
  const std::map<std::string, std::string> reports = {
      {"vlst.txt", ":3:1" + unclosed},
      {"challenge_jmdavid.txt", ":2:1" + unclosed},
  };
  std::string dir = MakeTempDir();
  for (const fs::path& program : programs) {
    const std::string file = program.filename().string();
    RunOptions checker;
    checker.checker = true;
    RunResult r = RunVeldor({program.string(), "PRG"}, dir, checker);
    auto report = reports.find(file);
    std::string want = report == reports.end()
                           ? ""
                           : program.string() + report->second;
    EXPECT_EQ(r.out, want) << file;
    EXPECT_EQ(r.err, "") << file;
    EXPECT_EQ(r.status, want.empty() ? 0 : 1) << file;
  }
  EXPECT_EQ(programs.size(), 60u);
  fs::remove_all(dir);
}

// The corpus's programs checked together, each with a name of its own,
// report what each alone does; where each also stores a label named like
// the next one's main function, both ends of every such clash are
// reported, naming the other's file and line.
TEST_F(Corpus, ProgramsCheckedTogetherShowTheirClashes) {
  std::string dir = MakeTempDir();
  RunOptions checker;
  checker.checker = true;
  std::vector<std::string> args;
  std::string alone;
  std::sort(programs.begin(), programs.end());
  for (std::size_t i = 0; i < programs.size(); ++i) {
    const std::string name = "P" + std::to_string(i);
    RunResult r = RunVeldor({programs[i].string(), name}, dir, checker);
    alone += r.out;
    args.push_back(programs[i].string());
    args.push_back(name);
  }
  RunResult r = RunVeldor(args, dir, checker);
  EXPECT_EQ(r.out, alone);
  EXPECT_EQ(r.err, "");
  // Each copy stores, on a line of its own at its end, the next one's
  // main function name.
  args.clear();
  const std::size_t n = programs.size();
  std::vector<std::string> copies(n);
  std::vector<std::size_t> last_line(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::string text = ReadFile(programs[i].string()) + "\n";
    last_line[i] = 1 + static_cast<std::size_t>(
                           std::count(text.begin(), text.end(), '\n'));
    copies[i] = dir + "/" + std::to_string(i) + ".txt";
    WriteFile(copies[i], text + "GLABEL P" + std::to_string((i + 1) % n) + "\n");
    args.push_back(copies[i]);
    args.push_back("P" + std::to_string(i));
  }
  r = RunVeldor(args, dir, checker);
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t next = (i + 1) % n, before = (i + n - 1) % n;
    const std::string at_label =
        copies[i] + ":" + std::to_string(last_line[i]) +
        ":8: warning: segment P" + std::to_string(next) + " is stored by " +
        copies[next] + " too (line 1): on the calculator the program loaded "
        "later replaces it; rename one of them [segment-clash]\n";
    const std::string at_start =
        copies[i] + ":1:1: warning: segment P" + std::to_string(i) +
        " is stored by " + copies[before] + " too (line " +
        std::to_string(last_line[before]) + "): on the calculator the "
        "program loaded later replaces it; rename one of them "
        "[segment-clash]\n";
    EXPECT_NE(r.out.find(at_label), std::string::npos) << copies[i];
    EXPECT_NE(r.out.find(at_start), std::string::npos) << copies[i];
  }
  EXPECT_EQ(r.status, 1);
  fs::remove_all(dir);
}

}  // namespace
