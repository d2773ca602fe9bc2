#include "lsp/workspace.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// A workspace folder with a file, a folder, and links in and out of it,
// next to a folder outside it; removed at the end.
class FolderTest : public testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() /
            ("veldor-workspace-" + std::to_string(::testing::UnitTest::GetInstance()
                                                      ->random_seed()) +
             "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    root_ = base_ / "folder";
    fs::create_directories(root_ / "lib");
    fs::create_directories(base_ / "outside");
    std::ofstream(root_ / "a.txt") << "\\<< \\>>";
    std::ofstream(root_ / "lib" / "b.txt") << "\\<< \\>>";
    std::ofstream(base_ / "outside" / "x.txt") << "\\<< \\>>";
    // Where the system lets no one make links, there is nothing to test.
    std::error_code error;
    fs::create_symlink(base_ / "outside" / "x.txt", root_ / "out.txt", error);
    if (error)
      GTEST_SKIP() << "no symbolic links here: " << error.message();
    fs::create_directory_symlink(base_ / "outside", root_ / "away");
    fs::create_symlink(root_ / "lib" / "b.txt", root_ / "in.txt");
  }
  void TearDown() override { fs::remove_all(base_); }

  fs::path base_;
  fs::path root_;
};

// Each file as the settings may name it, and whether it is read.
TEST_F(FolderTest, OnlyFilesInsideTheFolderAreTaken) {
  struct Case {
    std::string file;
    bool taken;
    std::string why;  // the start of the reason where refused
  } cases[] = {
      {"a.txt", true, ""},
      {"lib/b.txt", true, ""},
      {"./lib//b.txt", true, ""},
      {"in.txt", true, ""},  // a link that stays inside
      {"missing.txt", true, ""},  // inside, refused when read
      {"", false, "an empty file name"},
      {"../outside/x.txt", false, "a path through .."},
      {"lib/../a.txt", false, "a path through .."},
      {(base_ / "outside" / "x.txt").string(), false, "an absolute path"},
      {(root_ / "a.txt").string(), false, "an absolute path"},
      {"out.txt", false, "a symbolic link that leads out"},
      {"away/x.txt", false, "a symbolic link that leads out"},
  };
  for (const Case& c : cases) {
    std::string path, why;
    EXPECT_EQ(PathInFolder(root_.string(), c.file, &path, &why), c.taken)
        << c.file;
    if (c.taken)
      EXPECT_EQ(fs::path(path), (root_ / c.file).lexically_normal()) << c.file;
    else
      EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.file << ": " << why;
  }
}

TEST_F(FolderTest, NoFolderTakesNoFile) {
  std::string path, why;
  EXPECT_FALSE(PathInFolder("", "a.txt", &path, &why));
  EXPECT_EQ(why, "no workspace folder was given, to find it in");
}

// A path goes to a URI and back as it was, escapes decoded; a URI of
// another host or scheme names no file here.
TEST(FileUri, PathsAndUrisGoBothWays) {
  std::string path;
  const std::string odd = "/w/caf\xC3\xA9 #1%.txt";
  EXPECT_EQ(FileUriOfPath(odd), "file:///w/caf%C3%A9%20%231%25.txt");
  ASSERT_TRUE(PathOfFileUri(FileUriOfPath(odd), &path));
  EXPECT_EQ(path, odd);
  ASSERT_TRUE(PathOfFileUri("file:///C:/w/a.txt", &path));
  EXPECT_EQ(path, "C:/w/a.txt");
  ASSERT_TRUE(PathOfFileUri("file:///c%3A/w/a.txt", &path));
  EXPECT_EQ(path, "c:/w/a.txt");
  ASSERT_TRUE(PathOfFileUri("file://localhost/w/a.txt", &path));
  EXPECT_EQ(path, "/w/a.txt");
  EXPECT_FALSE(PathOfFileUri("file://server/w/a.txt", &path));
  EXPECT_FALSE(PathOfFileUri("untitled:Untitled-1", &path));
  EXPECT_FALSE(PathOfFileUri("file:", &path));
}

}  // namespace
