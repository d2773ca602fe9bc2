// Which bytes a label's new name may hold: those the token reader reads
// back as one token of the name, and no others.
#include "lsp/rename.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "language/byte_source.h"
#include "language/token_reader.h"

namespace {

// The tokens the reader reads in `text`.
std::vector<std::string> TokensOf(const std::string& text) {
  MemorySource source(text);
  TokenReader reader(&source);
  std::vector<std::string> tokens;
  while (reader.Next())
    tokens.emplace_back(reader.token());
  return tokens;
}

TEST(Rename, ANameMayHoldEveryByteTheReaderKeepsInOneToken) {
  for (int c = 0; c < 256; ++c) {
    std::string byte(1, static_cast<char>(c));
    for (const std::string& name : {"A" + byte + "B", byte + "A"}) {
      // Written where a jump's name stands, with a word behind it.
      bool read_back = TokensOf(name + " X") == std::vector<std::string>{name, "X"};
      EXPECT_EQ(WhyNotOneToken(name).empty(), read_back)
          << "byte " << c << " in \"" << name << "\": " << WhyNotOneToken(name);
    }
  }
}

TEST(Rename, ARefusedNameSaysWhy) {
  struct Case {
    const char* name;
    const char* why;
  };
  const Case cases[] = {
      {"", "a label name cannot be empty"},
      {"A B", "a label name cannot hold whitespace, which would end the name "
              "there"},
      {"A\"B C", "a label name cannot hold whitespace, which would end the "
                 "name there"},
      {"A\"B", "a label name cannot hold a \", which would open a string"},
      {"A\rB", "a label name cannot hold a carriage return, which the reader "
               "drops"},
      {"A\x1A", "a label name cannot hold a Ctrl-Z, which ends the input"},
      {"A\xC2\xA0" "B", "a label name cannot hold a no-break space (U+00A0), "
                        "which joins the name to the words around it"},
      {"@A", "a label name cannot begin with @, which begins a comment"},
      {"A@", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WhyNotOneToken(c.name), c.why) << c.name;
}

}  // namespace
