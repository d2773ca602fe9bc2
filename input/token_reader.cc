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
#include <cstring>
#include <string>

#include "file.h"
#include "run_state.h"

namespace {

// Size of one read from the input: VELDOR_BLOCK_SIZE, set by the build
// (64 KiB for the command).
constexpr std::size_t kBlockSize = VELDOR_BLOCK_SIZE;

constexpr unsigned char kCtrlZ = 26;

// What a byte of the input is to the reader.
// The two classes skipped between tokens come first, so that one
// comparison tells them.
enum ByteClass : unsigned char {
  kWhitespace,
  kReturn,  // dropped
  kTokenByte,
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
//
// The byte behind the block's last is always a Ctrl-Z, which stops both
// loops over the bytes before a token, so that they need not also test
// for the block's end on every byte; `position == length` tells it from a
// real one. That saves a tenth of the reader's instructions.
unsigned char block[kBlockSize + 1];
std::size_t position = 0;
std::size_t length = 0;
bool ended = false;
Status failure = kConverted;

// Whether the reader stands inside a string or a comment; both may run
// across blocks.
bool in_string = false;
bool in_comment = false;

// The token being read, `run_size` bytes so far. While its bytes stand
// together in the block, the token is only where they start and how
// many: most tokens are never copied. Once they do not (a carriage return dropped between them, or
// the block about to be read over), they are copied into `spill`, which
// takes the rest. Copying each token cost a quarter of the converter's
// instructions.
const unsigned char* run_start = nullptr;
std::size_t run_size = 0;
bool spilled = false;
std::string spill;

std::size_t TokenSize() {
  return run_size;
}

// Adds the `n` bytes at `run` to `spill`. The capacity doubles up to the
// longest token and no further, so that memory stays within three times
// it.
void SpillBytes(const unsigned char* run, std::size_t n) {
  if (spill.size() + n > spill.capacity())
    spill.reserve(std::min(std::max(2 * spill.capacity(), spill.size() + n),
                           kMaxToken));
  spill.append(reinterpret_cast<const char*>(run), n);
}

// Copies the token's bytes so far out of the block.
void Spill() {
  spill.clear();
  SpillBytes(run_start, run_size);
  spilled = true;
}

// Adds the `n` bytes at `run` to the token, or ends the input when the
// token would grow past the longest held.
void Append(const unsigned char* run, std::size_t n) {
  if (TokenSize() + n > kMaxToken) {
    failure = kTokenTooLong;
    ended = true;
    return;
  }
  if (!spilled) {
    if (run_size == 0) {
      run_start = run;
      run_size = n;
      return;
    }
    if (run_start + run_size == run) {
      run_size += n;
      return;
    }
    Spill();
  }
  SpillBytes(run, n);
  run_size += n;
}

// Makes `token` the token read.
void Deliver() {
  if (spilled)
    token = spill;
  else
    token = {reinterpret_cast<const char*>(run_start), run_size};
}

// Positions, where they are kept. The line feeds are counted only up to
// the byte whose position is asked for, a stretch at a time, so that the
// loops over the bytes do not change: `counted` is where the count in
// the block has reached, `lines` the line feeds before it, and
// `line_start` the input offset of the byte behind the last of them.
// `block_offset` is the input offset of the block's first byte.
bool keep_positions = false;
std::uint64_t block_offset = 0;
std::size_t counted = 0;
std::uint64_t lines = 0;
std::uint64_t line_start = 0;
Position token_position;
bool ended_at_ctrl_z = false;
Position ctrl_z_position;
bool bytes_follow_ctrl_z = false;

// The position of the byte at `p` in the block, the line feeds before it
// counted from where the count stood.
Position PositionOf(const unsigned char* p) {
  std::size_t at = static_cast<std::size_t>(p - block);
  for (const unsigned char* lf = block + counted;
       (lf = static_cast<const unsigned char*>(
            std::memchr(lf, '\n', block + at - lf))) != nullptr;
       ++lf) {
    ++lines;
    line_start = block_offset + static_cast<std::uint64_t>(lf - block) + 1;
  }
  counted = at;
  return {lines + 1, block_offset + at - line_start + 1};
}

// Notes where the token starts, at `p`, if it has no byte yet.
void MarkTokenStart(const unsigned char* p) {
  if (keep_positions && TokenSize() == 0)
    token_position = PositionOf(p);
}

// Reads the next block of the input. False, and the input ended, at its
// end or on a failed read.
bool ReadBlock() {
  if (!spilled && run_size > 0)
    Spill();
  if (keep_positions) {
    PositionOf(block + length);  // the line feeds left in this block
    block_offset += length;
    counted = 0;
  }
  long n = ReadInput(reinterpret_cast<char*>(block), kBlockSize);
  if (n < 0)
    failure = kReadFailed;
  if (n <= 0) {
    ended = true;
    return false;
  }
  position = 0;
  length = static_cast<std::size_t>(n);
  block[length] = kCtrlZ;
  return true;
}

// Ends the input at the Ctrl-Z at `p`. The bytes of the block behind it
// were read but are not the program's: where the input can seek, they
// are given back, so that whoever reads it next starts right behind the
// Ctrl-Z.
void EndAtCtrlZ(const unsigned char* p) {
  ended = true;
  std::size_t behind = static_cast<std::size_t>(block + length - (p + 1));
  ended_at_ctrl_z = true;
  if (keep_positions) {
    ctrl_z_position = PositionOf(p);
    // Whether anything follows, where the block does not tell: asked of
    // a regular file alone, which gives the byte back at once; a pipe
    // would keep the check waiting for its writer.
    char next;
    if (behind == 0 && InputOffset() >= 0 && ReadInput(&next, 1) == 1)
      behind = 1;
    bytes_follow_ctrl_z = behind > 0;
  }
  GiveBackInput(behind);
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

// Whether the whitespace behind the token has been reached: the token is
// done.
bool token_done = false;

// Takes what stands from `p` outside strings and comments: the whitespace
// and carriage returns before a token, then its run of token bytes, then
// the one byte that stops the run. Gives where it stopped; `token_done`
// when that byte is the whitespace behind the token.
const unsigned char* TakePlain(const unsigned char* p,
                               const unsigned char* end) {
  bool fresh = TokenSize() == 0;
  if (fresh) {
    while (byte_class.plain[*p] <= kReturn)
      ++p;
    if (p == end)
      return p;
    if (*p == '@') {
      in_comment = true;
      return p + 1;
    }
  }
  // The run of token bytes from here joins the token in one piece.
  const unsigned char* run = p;
  while (byte_class.plain[*p] == kTokenByte)
    ++p;
  ByteClass stop = byte_class.plain[*p];
  // Most tokens stand whole in the block with whitespace behind them, or
  // a carriage return and whitespace: they are taken here, with no call,
  // which saves a fifth of the reader's instructions. (A block is never
  // longer than the longest token.)
  static_assert(kBlockSize <= kMaxToken, "a block holds no token too long");
  if (fresh && p != run &&
      (stop == kWhitespace ||
       (stop == kReturn && byte_class.plain[p[1]] == kWhitespace))) {
    MarkTokenStart(run);
    run_start = run;
    run_size = static_cast<std::size_t>(p - run);
    token_done = true;
    return p + (stop == kWhitespace ? 1 : 2);
  }
  if (p != run) {
    MarkTokenStart(run);
    Append(run, static_cast<std::size_t>(p - run));
  }
  if (p == end || ended)
    return p;
  switch (stop) {
    case kWhitespace:  // behind the token, which is done
      token_done = true;
      return p + 1;
    case kQuote:
      MarkTokenStart(p);
      Append(p, 1);
      in_string = true;
      break;
    case kEnd:
      EndAtCtrlZ(p);
      break;
    default:  // a carriage return, dropped: the token goes on
      break;
  }
  return p + 1;
}

}  // namespace

void StartReading() {
  position = 0;
  length = 0;
  ended = false;
  failure = kConverted;
  in_string = false;
  in_comment = false;
  keep_positions = false;
  block_offset = 0;
  counted = 0;
  lines = 0;
  line_start = 0;
  token_position = Position();
  ended_at_ctrl_z = false;
  ctrl_z_position = Position();
  bytes_follow_ctrl_z = false;
}

void KeepPositions() {
  keep_positions = true;
}

bool ReadToken() {
  token = {};
  run_size = 0;
  spilled = false;
  token_done = false;
  while (!ended) {
    if (position == length && !ReadBlock())
      break;
    const unsigned char* p = block + position;
    const unsigned char* end = block + length;
    if (in_comment) {
      p = SkipComment(p, end);
    } else if (in_string) {
      p = TakeString(p, end);
    } else {
      p = TakePlain(p, end);
      if (token_done) {
        position = static_cast<std::size_t>(p - block);
        Deliver();
        return true;
      }
    }
    position = static_cast<std::size_t>(p - block);
  }
  // A token cut short by a failure is not delivered.
  if (failure != kConverted)
    return false;
  Deliver();
  return !token.empty();
}

Status ReaderFailure() {
  return failure;
}

Position TokenPosition() {
  return token_position;
}

bool EndedInsideString() {
  return in_string;
}

bool EndedAtCtrlZ() {
  return ended_at_ctrl_z;
}

Position CtrlZPosition() {
  return ctrl_z_position;
}

bool BytesFollowCtrlZ() {
  return bytes_follow_ctrl_z;
}
