// The token reader: a program's bytes as DOS text, one token at a time.
//
// Carriage returns are dropped wherever they stand, before tokens are
// split; a Ctrl-Z ends the input. Space, tab, line feed, vertical tab and
// form feed separate tokens; every other byte, NUL and 128-255 included,
// belongs to a token as it stands. A `"` outside a comment opens a string
// that runs to the next `"`, whitespace included; the token then goes on
// to the next whitespace. A token that begins with `@` opens a comment to
// the end of its line, which is no token at all.
//
// A reader holds everything it knows in itself: two readers can run side
// by side in one process, over files or over bytes in memory.
#ifndef VELDOR_LANGUAGE_TOKEN_READER_H_
#define VELDOR_LANGUAGE_TOKEN_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "language/byte_source.h"

// The longest token held, label names included: 16 MiB, far more than a
// calculator holds. A longer one ends the reading, so that no input (an
// endless /dev/zero among them) makes memory grow without bound.
constexpr std::size_t kMaxToken = std::size_t{16} << 20;

// How reading stands: still going, or ended at the input's end (a Ctrl-Z
// or no byte left), at a failed read, or at a token longer than
// kMaxToken.
enum class ReadStatus { kReading, kEnded, kReadFailed, kTokenTooLong };

// Where a byte stands in the input: its line, 1 + the line feeds before
// it; its column, 1 + the bytes between the last line feed before it and
// it, carriage returns included; and its offset, the bytes before it.
struct Position {
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  std::uint64_t offset = 0;
};

// What a byte is to the reader outside a string: part of a token, or a
// byte that ends or changes one.
enum class ByteRole {
  kTokenByte,
  kWhitespace,  // separates tokens
  kDropped,     // a carriage return, dropped wherever it stands
  kEnd,         // a Ctrl-Z, the end of the input
  kQuote,       // opens a string
};

// The role of `byte` outside a string, as the reader takes it.
ByteRole RoleOfByte(unsigned char byte);

// The byte that opens a comment where a token begins with it.
constexpr char kCommentStart = '@';

// What a reader is asked to do beyond handing out tokens. The converter
// asks for neither, and pays nothing for them.
struct ReaderOptions {
  // Where each token starts and ends, and where a Ctrl-Z stands.
  bool keep_positions = false;
  // Hand out each comment as a token of its own (IsComment()), from its
  // `@` to the end of its line, so that an editor can colour it. Needs
  // keep_positions.
  bool deliver_comments = false;
  // With deliver_comments, keep each comment's first kMaxCommentText
  // bytes, from its `@`, carriage returns dropped, in comment_text(), so
  // that the checker can read the switches written in comments.
  bool comment_text = false;
};

// The most bytes of a comment kept with ReaderOptions::comment_text.
constexpr std::size_t kMaxCommentText = 64 * 1024;

class TokenReader {
 public:
  // Reads from `source`, which must outlive the reader, from where it
  // stands now.
  explicit TokenReader(ByteSource* source, ReaderOptions options = {});

  TokenReader(const TokenReader&) = delete;
  TokenReader& operator=(const TokenReader&) = delete;

  // Reads the next token. True with the token in token(); false, with
  // token() empty, once nothing but whitespace remains or reading has
  // failed. After the first false every later call is false too.
  bool Next();

  // The token read, valid until the next call of Next.
  std::string_view token() const { return token_; }

  // Whether the token is a comment (only with deliver_comments). Its
  // bytes are not kept (token() is empty): start() and end_offset() say
  // where it stands, from its `@` to the end of its line.
  bool IsComment() const { return comment_; }

  // The comment's text, with ReaderOptions::comment_text: valid until the
  // next call of Next.
  const std::string& comment_text() const { return comment_text_; }

  // How many carriage returns inside strings the reader has dropped so
  // far, from its start. With keep_positions, a token whose span holds
  // more carriage returns than were dropped in its strings holds one
  // outside them, between two of its bytes.
  std::uint64_t ReturnsInStrings() const { return returns_in_strings_; }

  // How reading stands. kReading while tokens come; once Next has given
  // false, kEnded or what stopped it.
  ReadStatus status() const { return status_; }

  // With keep_positions: the position of the token's first byte (its
  // first byte that is not a carriage return), and the offset of the
  // byte right behind its last.
  Position start() const { return token_start_; }
  std::uint64_t end_offset() const { return token_end_; }

  // How the input ended, once Next has given false. Whether inside a
  // string that was never closed; whether at a Ctrl-Z, where it stood
  // (with keep_positions) and whether any byte follows it in the input
  // (on a pipe, as far as its writer has written them within a moment of
  // the Ctrl-Z's read).
  bool EndedInsideString() const { return in_string_; }
  bool EndedAtCtrlZ() const { return ended_at_ctrl_z_; }
  Position CtrlZPosition() const { return ctrl_z_position_; }
  bool BytesFollowCtrlZ() const { return bytes_follow_ctrl_z_; }

 private:
  std::size_t TokenSize() const { return run_size_; }
  void SpillBytes(const unsigned char* run, std::size_t n);
  void Spill();
  void Append(const unsigned char* run, std::size_t n);
  void Deliver();
  Position PositionOf(const unsigned char* p);
  void MarkTokenStart(const unsigned char* p);
  void MarkTokenEnd(const unsigned char* p);
  bool ReadBlock();
  void EndAtCtrlZ(const unsigned char* p);
  const unsigned char* SkipComment(const unsigned char* p,
                                   const unsigned char* end);
  const unsigned char* TakeString(const unsigned char* p,
                                  const unsigned char* end);
  const unsigned char* TakePlain(const unsigned char* p,
                                 const unsigned char* end);

  ByteSource* source_;
  const ReaderOptions options_;

  // The block being worked through, the position of the next byte in it,
  // and whether the input has ended. Once ended, it stays ended.
  //
  // The byte behind the block's last is always a Ctrl-Z, which stops the
  // loops over the bytes before a token, so that they need not also test
  // for the block's end on every byte; `position_ == length_` tells it
  // from a real one. That saves a tenth of the reader's instructions.
  std::unique_ptr<unsigned char[]> block_;
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  bool ended_ = false;
  ReadStatus status_ = ReadStatus::kReading;

  // Whether the reader stands inside a string or a comment; both may run
  // across blocks.
  bool in_string_ = false;
  bool in_comment_ = false;
  std::uint64_t returns_in_strings_ = 0;  // dropped inside strings so far

  // The token being read, `run_size_` bytes so far. While its bytes stand
  // together in the block, the token is only where they start and how
  // many: most tokens are never copied. Once they do not (a carriage
  // return dropped between them, or the block about to be read over),
  // they are copied into `spill_`, which takes the rest. Copying each
  // token cost a quarter of the converter's instructions.
  const unsigned char* run_start_ = nullptr;
  std::size_t run_size_ = 0;
  bool spilled_ = false;
  std::string spill_;
  std::string_view token_;
  bool token_done_ = false;  // the whitespace behind the token is reached
  bool comment_ = false;     // the token handed out is a comment
  std::string comment_text_;  // its first bytes, where they are kept

  // Positions, where they are kept. The line feeds are counted only up to
  // the byte whose position is asked for, a stretch at a time, so that the
  // loops over the bytes do not change: `counted_` is where the count in
  // the block has reached, `lines_` the line feeds before it, and
  // `line_start_` the input offset of the byte behind the last of them.
  // `block_offset_` is the input offset of the block's first byte.
  std::uint64_t block_offset_ = 0;
  std::size_t counted_ = 0;
  std::uint64_t lines_ = 0;
  std::uint64_t line_start_ = 0;
  Position token_start_;
  std::uint64_t token_end_ = 0;
  bool ended_at_ctrl_z_ = false;
  Position ctrl_z_position_;
  bool bytes_follow_ctrl_z_ = false;
};

#endif  // VELDOR_LANGUAGE_TOKEN_READER_H_
