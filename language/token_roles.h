// Every token of a program with the part it plays, as the converter reads
// it: for an editor that colours the text, folds it or completes a name.
//
// The part of a token depends on its place: the token behind a keyword
// names a label whatever it holds, and a comment between them is skipped,
// so the reader keeps that much state from token to token.
#ifndef VELDOR_LANGUAGE_TOKEN_ROLES_H_
#define VELDOR_LANGUAGE_TOKEN_ROLES_H_

#include <string_view>

#include "language/byte_source.h"
#include "language/keyword.h"
#include "language/token_reader.h"

enum class TokenRole {
  kLabelKeyword,  // GLABEL
  kJumpKeyword,   // GOTOGL
  kLabelName,     // the token behind GLABEL
  kJumpName,      // the token behind GOTOGL
  kOpening,       // begins with \<<
  kClosing,       // begins with \>>
  kString,        // holds a "
  kNumber,        // a real number or a #-integer (IsNumber)
  kQuotedName,    // a name between ' and ' (IsQuotedName)
  kComment,       // from an @ that begins a token to the end of its line
  kOther,
};

// True when `token` is a number as the calculator reads one: a real
// (an optional sign, digits with an optional point, or a point and
// digits, then an optional exponent E or e with an optional sign and
// digits), or a binary integer (`#`, hexadecimal digits and an optional
// base letter h, d or o, in either case). A number is an ordinary token to
// the converter; the editors colour it.
bool IsNumber(std::string_view token);

// True when `token` is a quoted name: it begins and ends with ', two
// bytes at least. An ordinary token to the converter; the page colours
// it.
bool IsQuotedName(std::string_view token);

// Reads the tokens of `source` with positions, comments included.
class RoleReader {
 public:
  explicit RoleReader(ByteSource* source)
      : reader_(source, ReaderOptions{true, true}) {}

  // Reads the next token. False once none remains (see TokenReader).
  bool Next();

  TokenRole role() const { return role_; }
  std::string_view token() const { return reader_.token(); }
  Position start() const { return reader_.start(); }
  std::uint64_t end_offset() const { return reader_.end_offset(); }

  // The reader underneath, for how the input ended.
  const TokenReader& reader() const { return reader_; }

 private:
  TokenReader reader_;
  TokenRole role_ = TokenRole::kOther;
  Keyword awaiting_name_ = Keyword::kNone;  // the keyword read last
};

#endif  // VELDOR_LANGUAGE_TOKEN_ROLES_H_
