// Every message the command can print stands in its manual page, word for
// word, so the two cannot drift apart.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/files.h"

namespace {

// The string literals of every statement in `code` that prints: a call of
// the fatal path or a write to standard output. A trailing \n (the
// console's line end) is left out; \" and \\ stand for themselves.
std::vector<std::string> Messages(const std::string& code) {
  std::vector<std::string> found;
  std::size_t at = 0;
  for (std::size_t end; (end = code.find(';', at)) != std::string::npos;
       at = end + 1) {
    std::string stmt = code.substr(at, end - at);
    std::size_t call = std::min(stmt.find("Fatal("), stmt.find("std::cout <<"));
    if (call == std::string::npos)
      continue;
    stmt = stmt.substr(call);
    for (std::size_t q = stmt.find('"'); q != std::string::npos;
         q = stmt.find('"', q + 1)) {
      std::string text;
      for (++q; q < stmt.size() && stmt[q] != '"'; ++q) {
        if (stmt[q] == '\\' && q + 1 < stmt.size()) {
          char c = stmt[++q];
          text += c == 'n' ? '\n' : c;
        } else {
          text += stmt[q];
        }
      }
      if (!text.empty() && text.back() == '\n')
        text.pop_back();
      if (!text.empty())
        found.push_back(text);
    }
  }
  return found;
}

TEST(Manual, NamesEveryMessage) {
  const std::string source = VELDOR_SOURCE_DIR;
  const std::string page = ReadFile(source + "/doc/VELDOR.1.in");
  ASSERT_FALSE(page.empty());
  std::vector<std::string> messages;
  for (const char* file : {"/VELDOR.cc", "/state.cc", "/convert/pass.cc",
                           "/convert/output.cc", "/convert/depth.cc"}) {
    for (const std::string& m : Messages(ReadFile(source + file)))
      messages.push_back(m);
  }
  // Six fatal messages and the two halves of the warning around the name;
  // output.cc names the write failure too.
  EXPECT_GE(messages.size(), 8u);
  for (const std::string& m : messages)
    EXPECT_NE(page.find(m), std::string::npos) << "not in the page: " << m;
}

}  // namespace
