// The token reader: a plain loop over a block of the input at a time,
// taking each run of token bytes whole.
//
// Strings and comments are read as the calculator reads them. A `"`
// outside a comment opens a string that runs to the next `"`: every byte
// between, whitespace included, belongs to the token, which then goes on
// to the next whitespace like any other. A token that begins with `@`
// opens a comment that runs to the end of its line; nothing of it is
// delivered, unless the reader is asked to hand comments out. Carriage
// returns are dropped and a Ctrl-Z ends the input everywhere, inside a
// string or a comment too.
#include "language/token_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

// Size of one read from the input: VELDOR_BLOCK_SIZE, set by the build
// (64 KiB for the command).
constexpr std::size_t kBlockSize = VELDOR_BLOCK_SIZE;

constexpr unsigned char kCtrlZ = 26;

// How long a pipe's writer is given, in milliseconds, to show whether
// bytes follow a Ctrl-Z that is the last byte of a read.
constexpr int kWriterMoment = 250;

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
// one (`quoted`, where whitespace is part of the token). The same for
// every reader, so made once.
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

}  // namespace

ByteRole RoleOfByte(unsigned char byte) {
  switch (byte_class.plain[byte]) {
    case kWhitespace:
      return ByteRole::kWhitespace;
    case kReturn:
      return ByteRole::kDropped;
    case kEnd:
      return ByteRole::kEnd;
    case kQuote:
      return ByteRole::kQuote;
    default:
      return ByteRole::kTokenByte;
  }
}

TokenReader::TokenReader(ByteSource* source, ReaderOptions options)
    : source_(source),
      options_(options),
      block_(new unsigned char[kBlockSize + 1]) {}

// Adds the `n` bytes at `run` to `spill_`. The capacity doubles up to the
// longest token and no further, so that memory stays within three times
// it.
void TokenReader::SpillBytes(const unsigned char* run, std::size_t n) {
  if (spill_.size() + n > spill_.capacity())
    spill_.reserve(std::min(std::max(2 * spill_.capacity(), spill_.size() + n),
                            kMaxToken));
  spill_.append(reinterpret_cast<const char*>(run), n);
}

// Copies the token's bytes so far out of the block.
void TokenReader::Spill() {
  spill_.clear();
  SpillBytes(run_start_, run_size_);
  spilled_ = true;
}

// Adds the `n` bytes at `run` to the token, or ends the input when the
// token would grow past the longest held.
void TokenReader::Append(const unsigned char* run, std::size_t n) {
  if (TokenSize() + n > kMaxToken) {
    status_ = ReadStatus::kTokenTooLong;
    ended_ = true;
    return;
  }
  MarkTokenEnd(run + n);
  if (!spilled_) {
    if (run_size_ == 0) {
      run_start_ = run;
      run_size_ = n;
      return;
    }
    if (run_start_ + run_size_ == run) {
      run_size_ += n;
      return;
    }
    Spill();
  }
  SpillBytes(run, n);
  run_size_ += n;
}

// Makes token() the token read.
void TokenReader::Deliver() {
  if (spilled_)
    token_ = spill_;
  else
    token_ = {reinterpret_cast<const char*>(run_start_), run_size_};
}

// The position of the byte at `p` in the block, the line feeds before it
// counted from where the count stood.
Position TokenReader::PositionOf(const unsigned char* p) {
  const unsigned char* block = block_.get();
  std::size_t at = static_cast<std::size_t>(p - block);
  for (const unsigned char* lf = block + counted_;
       (lf = static_cast<const unsigned char*>(
            std::memchr(lf, '\n', block + at - lf))) != nullptr;
       ++lf) {
    ++lines_;
    line_start_ = block_offset_ + static_cast<std::uint64_t>(lf - block) + 1;
  }
  counted_ = at;
  return {lines_ + 1, block_offset_ + at - line_start_ + 1,
          block_offset_ + at};
}

// Notes where the token starts, at `p`, if it has no byte yet.
void TokenReader::MarkTokenStart(const unsigned char* p) {
  if (options_.keep_positions && TokenSize() == 0)
    token_start_ = PositionOf(p);
}

// Notes that the token's bytes so far end right before `p`.
void TokenReader::MarkTokenEnd(const unsigned char* p) {
  if (options_.keep_positions)
    token_end_ = block_offset_ + static_cast<std::uint64_t>(p - block_.get());
}

// Reads the next block of the input. False, and the input ended, at its
// end or on a failed read.
bool TokenReader::ReadBlock() {
  if (!spilled_ && run_size_ > 0)
    Spill();
  if (options_.keep_positions) {
    PositionOf(block_.get() + length_);  // the line feeds left in this block
    block_offset_ += length_;
    counted_ = 0;
  }
  long n = source_->Read(reinterpret_cast<char*>(block_.get()), kBlockSize);
  if (n < 0)
    status_ = ReadStatus::kReadFailed;
  if (n <= 0) {
    ended_ = true;
    return false;
  }
  position_ = 0;
  length_ = static_cast<std::size_t>(n);
  block_[length_] = kCtrlZ;
  return true;
}

// Ends the input at the Ctrl-Z at `p`. The bytes of the block behind it
// were read but are not the program's: where the source can, they are
// given back, so that whoever reads it next starts right behind the
// Ctrl-Z.
void TokenReader::EndAtCtrlZ(const unsigned char* p) {
  ended_ = true;
  std::size_t behind =
      static_cast<std::size_t>(block_.get() + length_ - (p + 1));
  ended_at_ctrl_z_ = true;
  if (options_.keep_positions) {
    ctrl_z_position_ = PositionOf(p);
    // Whether anything follows, where the block does not tell (the
    // Ctrl-Z is the last byte the read gave): one byte more is read,
    // given back where the source can. A pipe's writer is given a moment
    // for it, as one that filled the pipe is still at its write when the
    // block is read, so that its bytes tell as a file's do; a writer that
    // stays open with nothing more is not waited for beyond that.
    char next;
    if (behind == 0 && source_->ReadWithin(&next, 1, kWriterMoment) == 1)
      behind = 1;
    bytes_follow_ctrl_z_ = behind > 0;
  }
  if (behind > 0)
    source_->GiveBack(behind);
}

// Skips the comment from `p` to its line feed, which ends it and is left
// to separate what follows. Gives where it stopped; where comments are
// handed out, `token_done_` once the comment is whole.
const unsigned char* TokenReader::SkipComment(const unsigned char* p,
                                              const unsigned char* end) {
  for (; p != end; ++p) {
    if (*p == '\n') {
      in_comment_ = false;
      token_done_ = options_.deliver_comments;
      return p;
    }
    if (*p == kCtrlZ) {
      EndAtCtrlZ(p);
      return p + 1;
    }
    if (options_.deliver_comments && *p != '\r') {
      MarkTokenEnd(p + 1);
      if (options_.comment_text && comment_text_.size() < kMaxCommentText)
        comment_text_ += static_cast<char>(*p);
    }
  }
  return p;
}

// Takes the string's bytes from `p` into the token, up to and with its
// closing `"`. Gives where it stopped.
const unsigned char* TokenReader::TakeString(const unsigned char* p,
                                             const unsigned char* end) {
  while (p != end && !ended_) {
    const unsigned char* run = p;
    while (p != end && byte_class.quoted[*p] == kTokenByte)
      ++p;
    if (p != run)
      Append(run, static_cast<std::size_t>(p - run));
    if (p == end || ended_)
      break;
    ByteClass c = byte_class.quoted[*p];
    if (c == kEnd) {
      EndAtCtrlZ(p);
      return p + 1;
    }
    ++p;
    if (c == kQuote) {
      Append(p - 1, 1);
      in_string_ = false;
      break;
    }
    // A carriage return, dropped.
    ++returns_in_strings_;
  }
  return p;
}

// Takes what stands from `p` outside strings and comments: the whitespace
// and carriage returns before a token, then its run of token bytes, then
// the one byte that stops the run. Gives where it stopped; `token_done_`
// when that byte is the whitespace behind the token.
const unsigned char* TokenReader::TakePlain(const unsigned char* p,
                                            const unsigned char* end) {
  bool fresh = TokenSize() == 0;
  if (fresh) {
    while (byte_class.plain[*p] <= kReturn)
      ++p;
    if (p == end)
      return p;
    if (*p == kCommentStart) {
      in_comment_ = true;
      if (options_.deliver_comments) {
        comment_ = true;
        comment_text_.assign(options_.comment_text ? "@" : "");
        token_start_ = PositionOf(p);
        MarkTokenEnd(p + 1);
      }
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
    MarkTokenEnd(p);
    run_start_ = run;
    run_size_ = static_cast<std::size_t>(p - run);
    token_done_ = true;
    return p + (stop == kWhitespace ? 1 : 2);
  }
  if (p != run) {
    MarkTokenStart(run);
    Append(run, static_cast<std::size_t>(p - run));
  }
  if (p == end || ended_)
    return p;
  switch (stop) {
    case kWhitespace:  // behind the token, which is done
      token_done_ = true;
      return p + 1;
    case kQuote:
      MarkTokenStart(p);
      Append(p, 1);
      in_string_ = true;
      break;
    case kEnd:
      EndAtCtrlZ(p);
      break;
    default:  // a carriage return, dropped: the token goes on
      break;
  }
  return p + 1;
}

bool TokenReader::Next() {
  token_ = {};
  run_size_ = 0;
  spilled_ = false;
  token_done_ = false;
  comment_ = false;
  unsigned char* const block = block_.get();
  while (!ended_) {
    if (position_ == length_ && !ReadBlock())
      break;
    const unsigned char* p = block + position_;
    const unsigned char* end = block + length_;
    if (in_comment_) {
      p = SkipComment(p, end);
    } else if (in_string_) {
      p = TakeString(p, end);
    } else {
      p = TakePlain(p, end);
    }
    position_ = static_cast<std::size_t>(p - block);
    if (token_done_) {
      Deliver();
      return true;
    }
  }
  if (status_ == ReadStatus::kReading)
    status_ = ReadStatus::kEnded;
  // A token cut short by a failure is not delivered.
  if (status_ != ReadStatus::kEnded)
    return false;
  // A comment that the end of the input closes.
  if (comment_)
    return true;
  Deliver();
  return !token_.empty();
}
