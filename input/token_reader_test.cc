// The token reader on files of known bytes.
#include "input/token_reader.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "file.h"
#include "run_state.h"

namespace {

// Every token the reader gives for a file holding `bytes`, and then
// checks that the end, once reached, stays reached.
std::vector<std::string> Tokens(const std::string& bytes) {
  // A file of this call's own, so that runs side by side never share one.
  std::string path = ::testing::TempDir() + "token_reader_test-XXXXXX";
  int fd = mkstemp(path.data());
  EXPECT_GE(fd, 0);
  close(fd);
  std::ofstream(path, std::ios::binary) << bytes;
  EXPECT_TRUE(OpenInput(path.c_str()));
  std::vector<std::string> tokens;
  while (ReadToken())
    tokens.push_back(token);
  EXPECT_EQ(token, "");
  EXPECT_FALSE(ReadToken());
  EXPECT_FALSE(ReadToken());
  CloseInput();
  std::remove(path.c_str());
  return tokens;
}

using Tokens_ = std::vector<std::string>;

TEST(TokenReader, SplitsAtTheFiveWhitespaceBytes) {
  EXPECT_EQ(Tokens("a b\tc\nd\ve\ff"), Tokens_({"a", "b", "c", "d", "e", "f"}));
  EXPECT_EQ(Tokens("  \\<<  1\n\n  \\>>  \n"), Tokens_({"\\<<", "1", "\\>>"}));
  EXPECT_EQ(Tokens("\"A B\""), Tokens_({"\"A", "B\""}));
}

TEST(TokenReader, EmptyOrBlankInputHasNoToken) {
  EXPECT_EQ(Tokens(""), Tokens_());
  EXPECT_EQ(Tokens(" \r\n\t\r\n\v\f"), Tokens_());
  EXPECT_EQ(Tokens("\x1a" "A B"), Tokens_());
}

TEST(TokenReader, CarriageReturnsAreRemovedBeforeSplitting) {
  EXPECT_EQ(Tokens("AB\rCD"), Tokens_({"ABCD"}));
  EXPECT_EQ(Tokens("\rA\r\r\nB\r"), Tokens_({"A", "B"}));
  EXPECT_EQ(Tokens("GLABEL\rL1"), Tokens_({"GLABELL1"}));
}

TEST(TokenReader, CtrlZEndsTheInputWhereverItStands) {
  EXPECT_EQ(Tokens("AB\x1a" "CD"), Tokens_({"AB"}));
  EXPECT_EQ(Tokens("A \x1a B"), Tokens_({"A"}));
  EXPECT_EQ(Tokens("A\r\x1a\r\nB"), Tokens_({"A"}));
}

TEST(TokenReader, KeepsEveryOtherByteAsItStands) {
  std::string odd("x\0y", 3);
  EXPECT_EQ(Tokens("GoTo " + odd + " \x80\xff\xc3\xa9"),
            Tokens_({"GoTo", odd, "\x80\xff\xc3\xa9"}));
}

// A token put together from many short runs between carriage returns
// grows its buffer run by run, past every size it starts with.
TEST(TokenReader, ShortRunsBetweenCarriageReturnsJoinIntoOneToken) {
  std::string input, token;
  for (int i = 0; i < 135; ++i) {
    input += "AB" + std::to_string(i % 10) + "\r";
    token += "AB" + std::to_string(i % 10);
  }
  EXPECT_EQ(Tokens(input + " " + input), Tokens_({token, token}));
}

// Tokens and carriage returns that straddle the reader's blocks, and a
// token many blocks long.
TEST(TokenReader, TokensAcrossBlocksAreWhole) {
  const std::size_t block = VELDOR_BLOCK_SIZE;
  std::string pad(block - 2, ' ');
  EXPECT_EQ(Tokens(pad + "ABCD"), Tokens_({"ABCD"}));
  EXPECT_EQ(Tokens(pad + "A\rB"), Tokens_({"AB"}));
  EXPECT_EQ(Tokens(pad + "AB\rC"), Tokens_({"ABC"}));
  EXPECT_EQ(Tokens(pad.substr(1) + "AB\r\nC"), Tokens_({"AB", "C"}));
  EXPECT_EQ(Tokens(pad + "  " + "AB"), Tokens_({"AB"}));
  EXPECT_EQ(Tokens(pad + "AB" + "\x1a" + "C"), Tokens_({"AB"}));
  std::string huge(3 * block + 17, 'F');
  EXPECT_EQ(Tokens("# " + huge + "h 1"), Tokens_({"#", huge + "h", "1"}));
}

}  // namespace
