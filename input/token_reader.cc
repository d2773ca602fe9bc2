// The token reader: a plain loop over a block of the input at a time,
// taking each run of token bytes whole.
//
// Strings and comments are read as the calculator reads them. A `"`
// outside a comment opens a string that runs to the next `"`: every byte
// between, whitespace included, belongs to the token, which then goes on
// to the next whitespace like any other. A token that begins with `@`
// opens a comment that runs to the end of its line; nothing of it is
// delivered. Carriage returns are dropped and a Ctrl-Z ends the input
// everywhere, inside a string or a comment too.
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
enum ByteClass : unsigned char {
  kTokenByte,
  kWhitespace,
  kReturn,  // dropped
  kEnd,     // Ctrl-Z: the end of the input
  kQuote,   // opens or closes a string
};

// The class of every byte value, outside a string (`plain`) and inside
// one (`quoted`, where whitespace is part of the token).
struct ClassTable {
  ByteClass plain[256];
  ByteClass quoted[256];
  ClassTable() {
    for (int c = 0; c < 256; ++c)
      plain[c] = quoted[c] = kTokenByte;
    for (int c : {' ', '\t', '\n', '\v', '\f'})
      plain[c] = kWhitespace;
    for (ByteClass* of : {plain, quoted}) {
      of[static_cast<unsigned char>('\r')] = kReturn;
      of[kCtrlZ] = kEnd;
      of[static_cast<unsigned char>('"')] = kQuote;
    }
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

// Whether the reader stands inside a string or a comment; both may run
// across blocks.
bool in_string = false;
bool in_comment = false;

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

// Ends the input at the Ctrl-Z at `p`. The bytes of the block behind it
// were read but are not the program's: where the input can seek, they
// are given back, so that whoever reads it next starts right behind the
// Ctrl-Z.
void EndAtCtrlZ(const unsigned char* p) {
  ended = true;
  GiveBackInput(static_cast<std::size_t>(block + length - (p + 1)));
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

// Skips the comment from `p` to its line feed, which ends it and is left
// to separate what follows. Gives where it stopped.
const unsigned char* SkipComment(const unsigned char* p,
                                 const unsigned char* end) {
  for (; p != end; ++p) {
    if (*p == '\n') {
      in_comment = false;
      return p;
    }
    if (*p == kCtrlZ) {
      EndAtCtrlZ(p);
      return p + 1;
    }
  }
  return p;
}

// Takes the string's bytes from `p` into the token, up to and with its
// closing `"`. Gives where it stopped.
const unsigned char* TakeString(const unsigned char* p,
                                const unsigned char* end) {
  while (p != end && !ended) {
    const unsigned char* run = p;
    while (p != end && byte_class.quoted[*p] == kTokenByte)
      ++p;
    if (p != run)
      Append(run, static_cast<std::size_t>(p - run));
    if (p == end || ended)
      break;
    ByteClass c = byte_class.quoted[*p];
    if (c == kEnd) {
      EndAtCtrlZ(p);
      return p + 1;
    }
    ++p;
    if (c == kQuote) {
      Append(p - 1, 1);
      in_string = false;
      break;
    }
    // A carriage return, dropped.
  }
  return p;
}

}  // namespace

void StartReading() {
  position = 0;
  length = 0;
  ended = false;
  failure = kConverted;
  in_string = false;
  in_comment = false;
}

bool ReadToken() {
  token.clear();
  while (!ended) {
    if (position == length && !ReadBlock())
      break;
    const unsigned char* p = block + position;
    const unsigned char* end = block + length;
    if (in_comment) {
      p = SkipComment(p, end);
    } else if (in_string) {
      p = TakeString(p, end);
    } else if (token.empty() && *p == '@') {
      in_comment = true;
      ++p;
    } else {
      // The run of token bytes from here joins the token in one piece.
      const unsigned char* run = p;
      while (p != end && byte_class.plain[*p] == kTokenByte)
        ++p;
      if (p != run)
        Append(run, static_cast<std::size_t>(p - run));
      // Then the bytes of the other classes, up to the next token byte.
      for (; p != end && !ended; ++p) {
        ByteClass c = byte_class.plain[*p];
        if (c == kTokenByte)
          break;
        if (c == kQuote) {
          Append(p, 1);
          in_string = true;
          ++p;
          break;
        }
        if (c == kEnd) {
          EndAtCtrlZ(p);
        } else if (c == kWhitespace && !token.empty()) {
          // The whitespace behind a token ends it.
          position = static_cast<std::size_t>(p + 1 - block);
          return true;
        }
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
