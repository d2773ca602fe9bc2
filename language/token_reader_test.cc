// The token reader on bytes of known value.
#include "language/token_reader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Every token the reader gives for `bytes`, and then
// checks that the end, once reached, stays reached.
std::vector<std::string> Tokens(const std::string& bytes) {
  MemorySource source(bytes);
  TokenReader reader(&source);
  std::vector<std::string> tokens;
  // Each token is copied into a string of its own, since the view token() gives holds only until
  // the next call of Next.
  while (reader.Next())
    tokens.emplace_back(reader.token());
  EXPECT_EQ(reader.token(), "");
  // Called twice more because Next resets its token state on every call, so only `ended_`, which
  // stays set, keeps it from reading on.
  EXPECT_FALSE(reader.Next());
  EXPECT_FALSE(reader.Next());
  return tokens;
}

using Tokens_ = std::vector<std::string>;

TEST(TokenReader, SplitsAtTheFiveWhitespaceBytes) {
  // In the literal, `\ve` is a vertical tab and an e, and `\ff` a form feed and an f: only `\x`
  // escapes take in the hexadecimal digits behind them.
  EXPECT_EQ(Tokens("a b\tc\nd\ve\ff"), Tokens_({"a", "b", "c", "d", "e", "f"}));
  EXPECT_EQ(Tokens("  \\<<  1\n\n  \\>>  \n"), Tokens_({"\\<<", "1", "\\>>"}));
}

TEST(TokenReader, EmptyOrBlankInputHasNoToken) {
  EXPECT_EQ(Tokens(""), Tokens_());
  EXPECT_EQ(Tokens(" \r\n\t\r\n\v\f"), Tokens_());
  // The literal is split behind `\x1a` because the A would otherwise be read as a further digit of
  // the escape.
  EXPECT_EQ(Tokens("\x1a" "A B"), Tokens_());
}

TEST(TokenReader, CarriageReturnsAreRemovedBeforeSplitting) {
  // AB is noted in place in the block; CD does not stand right behind it, so Append copies both
  // into `spill_`.
  EXPECT_EQ(Tokens("AB\rCD"), Tokens_({"ABCD"}));
  // The A has two returns behind it, so the short way in TakePlain, which looks only one byte past
  // a return, does not take it.
  EXPECT_EQ(Tokens("\rA\r\r\nB\r"), Tokens_({"A", "B"}));
  EXPECT_EQ(Tokens("GLABEL\rL1"), Tokens_({"GLABELL1"}));
}

TEST(TokenReader, CtrlZEndsTheInputWhereverItStands) {
  // The token cut off by the Ctrl-Z is still delivered, as the status is then kEnded and not a
  // failure.
  EXPECT_EQ(Tokens("AB\x1a" "CD"), Tokens_({"AB"}));
  EXPECT_EQ(Tokens("A \x1a B"), Tokens_({"A"}));
  EXPECT_EQ(Tokens("A\r\x1a\r\nB"), Tokens_({"A"}));
}

TEST(TokenReader, KeepsEveryOtherByteAsItStands) {
  // The length is given because a string made from the bare literal would stop at the NUL.
  std::string odd("x\0y", 3);
  EXPECT_EQ(Tokens("GoTo " + odd + " \x80\xff\xc3\xa9"),
            Tokens_({"GoTo", odd, "\x80\xff\xc3\xa9"}));
}

// A token put together from many short runs between carriage returns
// grows its buffer run by run, past every size it starts with.
TEST(TokenReader, ShortRunsBetweenCarriageReturnsJoinIntoOneToken) {
  std::string input, token;
  // Each run is three bytes, so the token reaches 405 bytes, and every run after the first goes
  // through SpillBytes.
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
  // The first two bytes behind the pad are the last of a full block. In "A\rB" the return is then
  // the block's last byte, and the Ctrl-Z kept behind the block must not be taken for the input's
  // end.
  std::string pad(block - 2, ' ');
  EXPECT_EQ(Tokens(pad + "ABCD"), Tokens_({"ABCD"}));
  EXPECT_EQ(Tokens(pad + "A\rB"), Tokens_({"AB"}));
  EXPECT_EQ(Tokens(pad + "AB\rC"), Tokens_({"ABC"}));
  // One space less puts "AB\r" at the block's end and the line feed in the next, so the token can
  // only be finished after another read.
  EXPECT_EQ(Tokens(pad.substr(1) + "AB\r\nC"), Tokens_({"AB", "C"}));
  EXPECT_EQ(Tokens(pad + "  " + "AB"), Tokens_({"AB"}));
  EXPECT_EQ(Tokens(pad + "AB" + "\x1a" + "C"), Tokens_({"AB"}));
  // Longer than three blocks, so the token is spilled once and then added to after each further
  // read.
  std::string huge(3 * block + 17, 'F');
  EXPECT_EQ(Tokens("# " + huge + "h 1"), Tokens_({"#", huge + "h", "1"}));
}

// A string is one token, its whitespace kept; a comment gives nothing.
TEST(TokenReader, ReadsStringsAndCommentsAsTheCalculatorDoes) {
  // In `X"A B"Y Z`, TakePlain takes the X and the opening quote, TakeString goes on through the
  // closing quote, and TakePlain adds the Y and stops at the space.
  const struct {
    const char* title;
    std::string bytes;
    Tokens_ tokens;
  } cases[] = {
      {"whitespace inside a string", "1 \"A B\tC\nD\" 2",
       {"1", "\"A B\tC\nD\"", "2"}},
      {"a string goes on as a token behind its quotes", "X\"A B\"Y Z",
       {"X\"A B\"Y", "Z"}},
      {"two strings in one token", "\"A B\"\"C D\"", {"\"A B\"\"C D\""}},
      {"an empty string", "\"\" \" \"", {"\"\"", "\" \""}},
      {"keywords and delimiters inside a string",
       "\"GOTOGL L \\<< GLABEL\"", {"\"GOTOGL L \\<< GLABEL\""}},
      {"a carriage return inside a string is dropped", "\"A\r\nB\"",
       {"\"A\nB\""}},
      {"a string still open at the end ends with the input",
       "A \"B C\n", {"A", "\"B C\n"}},
      {"a Ctrl-Z ends a string and the input", "\"A \x1a B\" C", {"\"A "}},
      {"@ inside a string", "\"A @ B\"", {"\"A @ B\""}},
      {"a comment runs to the end of its line", "A @ B C\nD",
       {"A", "D"}},
      {"a carriage return in a comment is dropped, not its end",
       "A @ B\rC\nD", {"A", "D"}},
      {"a comment glued to its @", "A @B\"C\nD", {"A", "D"}},
      {"keywords, delimiters and quotes inside a comment",
       "@ GLABEL X \\<< \" GOTOGL\r\nY", {"Y"}},
      {"a comment at the end with no line end", "A @ B", {"A"}},
      {"a comment as the whole input", "@", {}},
      {"a Ctrl-Z ends a comment and the input", "@ A\x1a\nB", {}},
      {"@ inside a token is a byte", "A@B A@ @@ x", {"A@B", "A@"}},
      {"a carriage return before @ is dropped first", "A\r@B", {"A@B"}},
      {"a comment right behind a token's whitespace", "A\t@B\nC",
       {"A", "C"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Tokens(c.bytes), c.tokens) << c.title;
}

// Strings and comments that run across the reader's blocks.
TEST(TokenReader, StringsAndCommentsAcrossBlocksAreWhole) {
  const std::size_t block = VELDOR_BLOCK_SIZE;
  // Three bytes are left in the first block, so `"A ` or `@ A` ends it and only `in_string_` or
  // `in_comment_` tells the next block how to go on. The block size must be at least 3, or the
  // subtraction wraps around.
  std::string pad(block - 3, ' ');
  EXPECT_EQ(Tokens(pad + "\"A B C\" D"), Tokens_({"\"A B C\"", "D"}));
  EXPECT_EQ(Tokens(pad + "\"A\r\rB\""), Tokens_({"\"AB\""}));
  EXPECT_EQ(Tokens(pad + "@ A B C\nD"), Tokens_({"D"}));
  EXPECT_EQ(Tokens(pad + "  @A\nD"), Tokens_({"D"}));
  std::string words;
  // The spaces between the words would split the string at once if the reader lost its state at a
  // block's end.
  for (std::size_t i = 0; words.size() < 3 * block; ++i)
    words += "w" + std::to_string(i % 10) + " ";
  EXPECT_EQ(Tokens("\"" + words + "\" X"), Tokens_({"\"" + words + "\"", "X"}));
  EXPECT_EQ(Tokens("@" + words + "\nX"), Tokens_({"X"}));
}

}  // namespace
