// VELDOR.exe on what Windows alone has: the command line as one Unicode
// string, names that are not Unicode text, named pipes and the NUL
// device. Run under wine against the Windows build, with
// veldor_test_helper.exe (tests/test_helper-win32.cc) beside it, which
// makes what a POSIX command line cannot carry.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/messages.h"
#include "tests/run_veldor.h"

namespace {

const char kProgram[] = "\\<< 1 GLABEL L 2 \\>>\r\n";
const std::string kConverted =
    Complete({"\\<<", "\\<<", "1", "L", "\\>>", "'MAIN' STO", "\\<<", "2",
              "\\>>", "'L'", " STO ", "\\>>"});
const char kOther[] = "\\<< OTHER \\>>";
const char kOld[] = "an older file, longer than nothing\n";

// `path`, a POSIX path, as wine names it on its drive Z:.
std::string WindowsPath(const std::string& path) {
  std::string w = "Z:" + path;
  for (char& c : w) {
    if (c == '/')
      c = '\\';
  }
  return w;
}

// The VELDOR.exe under test, by its Windows path.
std::string Exe() {
  const char* command = std::getenv("VELDOR_TEST_COMMAND");
  return WindowsPath(command ? command : "");
}

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("VELDOR_TEST_COMMAND"), nullptr)
        << "VELDOR_TEST_COMMAND names no VELDOR.exe";
    dir = MakeTempDir();
    WriteFile(Path("in.txt"), kProgram);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Path(const std::string& file) { return dir + "/" + file; }

  // Runs VELDOR.exe with exactly `command_line` (%uXXXX is the UTF-16
  // unit XXXX) and checks the console and the status.
  void ExpectRun(const std::string& command_line, const std::string& out,
                 int status) {
    RunResult r = RunWindowsHelper({"run", Exe(), command_line}, dir);
    EXPECT_EQ(r.out, out) << command_line;
    EXPECT_EQ(r.err, "") << command_line;
    EXPECT_EQ(r.status, status) << command_line;
  }

  // The file with the name `name` (%uXXXX escapes) as copied to a plain
  // name; empty if there is none.
  std::string ReadNamed(const std::string& name) {
    std::remove(Path("copied").c_str());
    RunWindowsHelper({"copy", name, "copied"}, dir);
    return ReadFile(Path("copied"));
  }

  std::string dir;
};

// A batch file gives the command a quoted folder inside a word; the count,
// the paths and the name all come from one reading of the line.
TEST_F(WindowsTest, OneParseOfTheCommandLineGivesAllThreeArguments) {
  std::string exe = Exe();
  std::string folder = exe.substr(0, exe.rfind('\\'));
  ExpectRun("\"" + folder + "\"\\VELDOR.exe in.txt out.txt MAIN", "", 0);
  EXPECT_EQ(ReadFile(Path("in.txt")), kProgram);
  EXPECT_EQ(ReadFile(Path("out.txt")), kConverted);
  // Quotes inside every argument.
  std::remove(Path("out.txt").c_str());
  ExpectRun("VELDOR \"in\".txt o\"ut.t\"xt M\"AI\"N", "", 0);
  EXPECT_EQ(ReadFile(Path("out.txt")), kConverted);
  // A quoted space keeps a word whole: two arguments, not three.
  ExpectRun("VELDOR in.txt \"out.txt MAIN\"", kSyntax, 1);
}

// Windows lets a name hold a UTF-16 surrogate that stands alone, which
// is no Unicode text. Such a name opens as itself, never as the name made
// of U+FFFD in its place. Where the system cannot hold such a name (wine
// maps names to UTF-8 file names), it opens as nothing.
TEST_F(WindowsTest, NamesWithALoneSurrogateOpenAsThemselves) {
  WriteFile(Path("s\uFFFD.txt"), kOther);
  WriteFile(Path("o\uFFFD.out"), kOld);
  if (RunWindowsHelper({"copy", "in.txt", "s%uD800.txt"}, dir).status == 0) {
    ExpectRun("VELDOR s%uD800.txt o%uDC00.out MAIN", "", 0);
    EXPECT_EQ(ReadNamed("o%uDC00.out"), kConverted);
    // The same-file check sees through such a name too.
    ExpectRun("VELDOR s%uD800.txt .\\s%uD800.txt MAIN", kSameFile, 5);
    EXPECT_EQ(ReadNamed("s%uD800.txt"), kProgram);
  } else {
    ExpectRun("VELDOR s%uD800.txt out.txt MAIN", kInvalidInput, 2);
    EXPECT_FALSE(Exists(Path("out.txt")));
    ExpectRun("VELDOR in.txt o%uDC00.out MAIN", kOpenFailed, 3);
  }
  EXPECT_EQ(ReadFile(Path("o\uFFFD.out")), kOld);
  EXPECT_EQ(ReadFile(Path("s\uFFFD.txt")), kOther);
}

// A named pipe is opened once, to be written, and is never taken for the
// disk file beside it; Windows spells its names in any case.
TEST_F(WindowsTest, NamedPipeServesAsTheOutputBesideADiskInput) {
  for (const char* pipe : {"\\\\.\\pipe\\veldor-test",
                           "\\\\.\\PIPE\\veldor-test"}) {
    std::remove(Path("served").c_str());
    RunResult r = RunWindowsHelper(
        {"serve", "veldor-test", "served", Exe(),
         std::string("VELDOR in.txt ") + pipe + " MAIN"},
        dir);
    EXPECT_EQ(r.status, 0) << pipe;
    EXPECT_EQ(r.out + r.err, "") << pipe;
    EXPECT_EQ(ReadFile(Path("served")), kConverted) << pipe;
    EXPECT_EQ(ReadFile(Path("in.txt")), kProgram) << pipe;
  }
}

// NUL is the null device wherever it is named: it takes the output, gives
// an empty input, and may be named twice.
TEST_F(WindowsTest, NulIsTheNullDevice) {
  ExpectRun("VELDOR in.txt NUL MAIN", "", 0);
  ExpectRun("VELDOR NUL nul MAIN", "", 0);
  EXPECT_FALSE(Exists(Path("NUL")));
  EXPECT_FALSE(Exists(Path("nul")));
  EXPECT_EQ(ReadFile(Path("in.txt")), kProgram);
}

}  // namespace
