// The token reader: a plain loop over a block of the input at a time,
// taking each run of token bytes whole.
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

// What a byte of the input is to the reader.
enum ByteClass : unsigned char { kTokenByte, kWhitespace, kReturn, kEnd };

// The class of every byte value: the five whitespace bytes, the carriage
// return (dropped), Ctrl-Z (the end of the input) and the token bytes.
struct ClassTable {
  ByteClass of[256];
  ClassTable() {
    for (auto& c : of)
      c = kTokenByte;
    for (int c : {' ', '\t', '\n', '\v', '\f'})
      of[c] = kWhitespace;
    of[static_cast<unsigned char>('\r')] = kReturn;
    of[kCtrlZ] = kEnd;
  }
};
const ClassTable byte_class;

// The block being worked through, the position of the next byte in it,
// and whether the input has ended (its end, a Ctrl-Z or a failure, kept
// in `failure`). Once ended, it stays ended.
unsigned char block[kBlockSize];
std::size_t position = 0;
std::size_t length = 0;
bool ended = false;
Status failure = kConverted;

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

// Adds the `n` bytes at `run` to the token, or ends the input when the
// token would grow past the longest held. The capacity doubles up to that
// size and no further, so that memory stays within three times it.
void Append(const unsigned char* run, std::size_t n) {
  if (token.size() + n > kMaxToken) {
    failure = kTokenTooLong;
    ended = true;
    return;
  }
  if (token.size() + n > token.capacity())
    token.reserve(std::min(std::max(2 * token.capacity(), token.size() + n),
                           kMaxToken));
  token.append(reinterpret_cast<const char*>(run), n);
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
  while (!ended) {
    if (position == length && !ReadBlock())
      break;
    const unsigned char* p = block + position;
    const unsigned char* end = block + length;
    // The run of token bytes from here joins the token in one piece.
    const unsigned char* run = p;
    while (p != end && byte_class.of[*p] == kTokenByte)
      ++p;
    if (p != run)
      Append(run, static_cast<std::size_t>(p - run));
    // Then the bytes of the other classes, up to the next token byte.
    for (; p != end && !ended; ++p) {
      ByteClass c = byte_class.of[*p];
      if (c == kTokenByte)
        break;
      if (c == kEnd)
        ended = true;
      if (c == kWhitespace && !token.empty()) {
        // The whitespace behind a token ends it.
        position = static_cast<std::size_t>(p + 1 - block);
        return true;
      }
    }
    position = static_cast<std::size_t>(p - block);
  }
  // A token cut short by a failure is not delivered.
  if (failure != kConverted)
    token.clear();
  return !token.empty();
}

Status ReaderFailure() {
  return failure;
}
