// Real programs of the language, none of them with labels: each converts
// with status 0 and a silent console, and its output decodes back into
// the file's own tokens.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/round_trip.h"
#include "tests/run_veldor.h"

namespace {

namespace fs = std::filesystem;

TEST(Corpus, EveryRealProgramRoundTrips) {
  fs::path corpus = fs::path(VELDOR_SOURCE_DIR) / ".." / "shared" / "corpus";
  if (!fs::is_directory(corpus)) {
    if (RunByCi())
      FAIL() << "no program corpus at " << corpus;
    GTEST_SKIP() << "no program corpus at " << corpus;
  }
  std::string dir = MakeTempDir();
  int programs = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (entry.path().extension() != ".txt")
      continue;
    ++programs;
    std::string input = ReadFile(entry.path().string());
    fs::remove(dir + "/out.txt");
    RunResult r = RunVeldor({entry.path().string(), "out.txt", "PRG"}, dir);
    const std::string file = entry.path().filename().string();
    EXPECT_EQ(r.status, 0) << file;
    EXPECT_EQ(r.out + r.err, "") << file;
    Decoded d = DecodeOutput(ReadFile(dir + "/out.txt"), "PRG");
    EXPECT_TRUE(d.ok && d.complete) << file << ": " << d.error;
    EXPECT_EQ(d.tokens, Expect(input).tokens) << file;
  }
  EXPECT_EQ(programs, 60);
  fs::remove_all(dir);
}

}  // namespace
