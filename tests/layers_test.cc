// The layers of the source tree, as the includes between its files give
// them: the language and the file layer at the bottom, each knowing
// nothing above it; the tools above both, none of them reaching into
// another; the entry modules on top.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct Include {
  std::string file;      // the including file, from the source root
  std::string included;  // as written between the quotes
};

bool IsCode(const fs::path& path) {
  std::string ext = path.extension().string();
  return ext == ".cc" || ext == ".h";
}

// Every quoted include of every C++ file of the program: the folders
// below the root that hold its code, and the root's own files.
std::vector<Include> Includes() {
  const fs::path root = VELDOR_SOURCE_DIR;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(root)) {
    if (entry.is_regular_file())
      files.push_back(entry.path());
  }
  for (const char* dir :
       {"language", "file", "convert", "check", "format", "lsp", "web/engine"}) {
    if (!fs::is_directory(root / dir))
      continue;
    for (const auto& entry : fs::directory_iterator(root / dir))
      files.push_back(entry.path());
  }
  std::vector<Include> includes;
  const std::regex quoted("^#include \"([^\"]+)\"");
  for (const fs::path& path : files) {
    if (!IsCode(path))
      continue;
    std::ifstream in(path);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
      if (std::regex_search(line, m, quoted))
        includes.push_back(
            {fs::relative(path, root).generic_string(), m[1].str()});
    }
  }
  return includes;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// The file layer, file/: the contract file.h, its rules, its platform
// halves and the header they share, the Windows name codec they stand on,
// and the open input as the reader's source of bytes.
bool InFileLayer(const std::string& file) {
  return StartsWith(file, "file/");
}

// The top level holds the build, the documents and the folders; each
// layer's code lives in its own folder.
TEST(Layers, TheTopLevelHoldsNoCode) {
  for (const auto& entry : fs::directory_iterator(VELDOR_SOURCE_DIR)) {
    if (entry.is_regular_file()) {
      EXPECT_FALSE(IsCode(entry.path()))
          << entry.path().filename().string() << " stands at the top level";
    }
  }
}

TEST(Layers, TheLanguageIncludesNothingButItself) {
  for (const Include& i : Includes()) {
    if (StartsWith(i.file, "language/")) {
      EXPECT_TRUE(StartsWith(i.included, "language/"))
          << i.file << " includes " << i.included;
    }
  }
}

// The input source is the one place where the file layer meets the
// language, which stands beside it at the bottom.
TEST(Layers, TheFileLayerIncludesNothingAboveIt) {
  for (const Include& i : Includes()) {
    if (!InFileLayer(i.file) || StartsWith(i.file, "file/file_name_test"))
      continue;
    bool meets_the_language = i.file == "file/input_source.h" &&
                              StartsWith(i.included, "language/");
    EXPECT_TRUE(InFileLayer(i.included) || meets_the_language)
        << i.file << " includes " << i.included;
  }
}

TEST(Layers, ThePlatformCallsStayInsideTheFileLayer) {
  for (const Include& i : Includes()) {
    if (i.included == "file/file_platform.h") {
      EXPECT_TRUE(i.file == "file/file.cc" || i.file == "file/file-posix.cc" ||
                  i.file == "file/file-win32.cc")
          << i.file << " includes the platform's calls";
    }
  }
}

// The formatter's layout is the one part of a tool that another may
// use: the language server formats with it, as the command does.
TEST(Layers, NoToolReachesIntoAnother) {
  const char* tools[] = {"convert/", "check/", "format/", "lsp/"};
  for (const Include& i : Includes()) {
    for (const char* tool : tools) {
      if (!StartsWith(i.file, tool))
        continue;
      for (const char* other : tools) {
        if (std::string(other) != tool && i.included != "format/layout.h") {
          EXPECT_FALSE(StartsWith(i.included, other))
              << i.file << " includes " << i.included;
        }
      }
    }
  }
}

}  // namespace
