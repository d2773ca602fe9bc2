// The token reader: a plain loop over a block of the input at a time.
#include "input/token_reader.h"

#include <algorithm>
#include <cstddef>

#include "file.h"
#include "run_state.h"

namespace {

// Size of one read from the input: VELDOR_BLOCK_SIZE, set by the build
// (64 KiB for the command).
constexpr std::size_t kBlockSize = VELDOR_BLOCK_SIZE;

constexpr unsigned char kCtrlZ = 26;

// The block being worked through, the position of the next byte in it,
// and whether the input has ended (its end, a Ctrl-Z or a failure, kept
// in `failure`). Once ended, it stays ended.
unsigned char block[kBlockSize];
std::size_t position = 0;
std::size_t length = 0;
bool ended = false;
Status failure = kConverted;

bool IsWhitespace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f';
}

// Reads the next block of the input. False, and the input ended, at its
// end or on a failed read.
bool ReadBlock() {
  long n = ReadInput(reinterpret_cast<char*>(block), kBlockSize);
  if (n < 0)
    failure = kReadFailed;
  if (n <= 0) {
    ended = true;
    return false;
  }
  position = 0;
  length = static_cast<std::size_t>(n);
  return true;
}

// The next byte of the input that is not a carriage return, in `c`. False
// once the input has ended; nothing behind a Ctrl-Z is ever looked at.
bool NextByte(unsigned char& c) {
  while (!ended) {
    if (position == length && !ReadBlock())
      return false;
    c = block[position++];
    if (c == kCtrlZ)
      ended = true;
    else if (c != '\r')
      return true;
  }
  return false;
}

// Adds `c` to the token. The capacity doubles up to the longest token
// held and no further, so that memory stays within three times it.
void Append(unsigned char c) {
  if (token.size() == token.capacity())
    token.reserve(std::min(2 * token.capacity(), kMaxToken));
  token.push_back(static_cast<char>(c));
}

}  // namespace

void StartReading() {
  position = 0;
  length = 0;
  ended = false;
  failure = kConverted;
}

bool ReadToken() {
  token.clear();
  unsigned char c;
  while (NextByte(c)) {
    if (IsWhitespace(c)) {
      if (!token.empty())
        return true;  // the whitespace behind a token is not part of it
      continue;
    }
    if (token.size() == kMaxToken) {
      failure = kTokenTooLong;
      ended = true;
      break;
    }
    Append(c);
  }
  // A token cut short by a failure is not delivered.
  if (failure != kConverted)
    token.clear();
  return !token.empty();
}

Status ReaderFailure() {
  return failure;
}
