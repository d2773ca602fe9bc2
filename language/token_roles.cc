// The part each token plays.
#include "language/token_roles.h"

namespace {

// Compares the char itself, so bytes from 128 up, negative where char is signed, are simply no
// digits.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The count of decimal digits at the start of `s`.
std::size_t Digits(std::string_view s) {
  std::size_t n = 0;
  while (n < s.size() && IsDigit(s[n]))
    ++n;
  return n;
}

// True for `#`, hexadecimal digits and an optional base letter.
bool IsBinaryInteger(std::string_view token) {
  if (token.size() < 2 || token[0] != '#')
    return false;
  std::size_t end = token.size();
  // A final d is taken as the base letter though it is a hexadecimal digit too: `#1d` leaves the 1
  // to check, while `#d` leaves nothing and fails. The digits are not checked against the base, so
  // `#9o` passes.
  if (std::string_view("hHdDoO").find(token.back()) != std::string_view::npos)
    --end;
  if (end < 2)
    return false;
  for (std::size_t i = 1; i < end; ++i) {
    if (!IsHexDigit(token[i]))
      return false;
  }
  return true;
}

}  // namespace

bool IsNumber(std::string_view token) {
  if (IsBinaryInteger(token))
    return true;
  std::string_view s = token;
  if (!s.empty() && (s[0] == '-' || s[0] == '+'))
    s.remove_prefix(1);
  std::size_t whole = Digits(s);
  s.remove_prefix(whole);
  std::size_t fraction = 0;
  if (!s.empty() && s[0] == '.') {
    s.remove_prefix(1);
    fraction = Digits(s);
    s.remove_prefix(fraction);
  }
  // One digit on either side of the point is enough: `5.` and `.5` pass, `.` and `-` do not.
  if (whole + fraction == 0)
    return false;
  if (!s.empty() && (s[0] == 'E' || s[0] == 'e')) {
    s.remove_prefix(1);
    if (!s.empty() && (s[0] == '-' || s[0] == '+'))
      s.remove_prefix(1);
    std::size_t exponent = Digits(s);
    // An exponent letter needs digits behind it, so `1E` and `1E-` are no numbers.
    if (exponent == 0)
      return false;
    s.remove_prefix(exponent);
  }
  // Bytes left over make it no number: `-1.5E3` is used up whole, `12X` leaves the X.
  return s.empty();
}

bool IsQuotedName(std::string_view token) {
  // The size test keeps out a lone quote, which would be its own front and back; `''` passes.
  return token.size() >= 2 && token.front() == '\'' && token.back() == '\'';
}

bool RoleReader::Next() {
  if (!reader_.Next())
    return false;
  // Tested before the awaited name, so that a comment behind a keyword leaves `awaiting_name_` set
  // for the token after it.
  if (reader_.IsComment()) {
    role_ = TokenRole::kComment;
    return true;
  }
  // Comes before ClassOf: in `GLABEL GLABEL X` the second GLABEL is the label's name, and the X,
  // with the wait over, is classed by its own bytes.
  if (awaiting_name_ != Keyword::kNone) {
    role_ = awaiting_name_ == Keyword::kLabel ? TokenRole::kLabelName
                                              : TokenRole::kJumpName;
    awaiting_name_ = Keyword::kNone;
    return true;
  }
  switch (ClassOf(reader_.token())) {
    case TokenClass::kLabelKeyword:
      role_ = TokenRole::kLabelKeyword;
      awaiting_name_ = Keyword::kLabel;
      break;
    case TokenClass::kJumpKeyword:
      role_ = TokenRole::kJumpKeyword;
      awaiting_name_ = Keyword::kJump;
      break;
    case TokenClass::kOpening:
      role_ = TokenRole::kOpening;
      break;
    case TokenClass::kClosing:
      role_ = TokenRole::kClosing;
      break;
    case TokenClass::kString:
      role_ = TokenRole::kString;
      break;
    case TokenClass::kOther:
      if (IsNumber(reader_.token()))
        role_ = TokenRole::kNumber;
      else if (IsQuotedName(reader_.token()))
        role_ = TokenRole::kQuotedName;
      else
        role_ = TokenRole::kOther;
      break;
  }
  return true;
}
