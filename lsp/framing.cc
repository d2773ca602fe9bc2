// The protocol's framing, read incrementally.
#include "lsp/framing.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kContentLength = "content-length";

// The room kept for the bytes not yet taken: a few blocks of the input.
constexpr std::size_t kKeptRoom = 256 * 1024;

// `c` in lower case, for the letters A-Z only: header names are compared
// without case, as HTTP compares them.
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i]))
      return false;
  }
  return true;
}

// The value of a Content-Length header: decimal digits only, 20 at most.
// False if it is not one.
bool ParseLength(std::string_view value, std::uint64_t* length) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
    value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
    value.remove_suffix(1);
  if (value.empty() || value.size() > 19)
    return false;
  std::uint64_t n = 0;
  for (char c : value) {
    if (c < '0' || c > '9')
      return false;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  *length = n;
  return true;
}

}  // namespace

void MessageReader::Feed(const char* data, std::size_t size) {
  if (state_ == State::kBody) {
    std::size_t taken = std::min(size, body_size_ - body_.size());
    body_.append(data, taken);
    data += taken;
    size -= taken;
  }
  if (state_ == State::kSkip) {
    std::size_t skipped =
        static_cast<std::size_t>(std::min<std::uint64_t>(skip_left_, size));
    skip_left_ -= skipped;
    data += skipped;
    size -= skipped;
    if (skip_left_ == 0)
      state_ = State::kHeader;
  }
  Compact();
  bytes_.append(data, size);
}

// Drops the bytes already taken, once they are most of what is held, so
// that a long run of small messages costs no copying of each.
void MessageReader::Compact() {
  if (at_ > 0 && at_ >= bytes_.size() / 2) {
    bytes_.erase(0, at_);
    at_ = 0;
  }
  // Room a long message took is given back once it is read.
  if (bytes_.empty() && bytes_.capacity() > kKeptRoom)
    std::string().swap(bytes_);
}

// Goes on at the next header name Content-Length, keeping a tail that
// may be the start of one.
void MessageReader::Search() {
  std::string_view held(bytes_);
  for (std::size_t i = at_; i + kContentLength.size() <= held.size(); ++i) {
    if (SameName(held.substr(i, kContentLength.size()), kContentLength)) {
      at_ = i;
      state_ = State::kHeader;
      return;
    }
  }
  std::size_t keep = std::min(bytes_.size() - at_, kContentLength.size() - 1);
  at_ = bytes_.size() - keep;
}

// Moves what is held of the body being read into `body_`, where it is
// gathered in room of its exact size: a long message is held once, and
// handed out without a copy.
void MessageReader::GatherBody() {
  std::size_t here = std::min(body_size_ - body_.size(), bytes_.size() - at_);
  body_.append(bytes_, at_, here);
  at_ += here;
}

// Passes over a body of `length` bytes: those held now, and the rest as
// they are fed.
void MessageReader::SkipBody(std::uint64_t length) {
  std::uint64_t here = std::min<std::uint64_t>(length, bytes_.size() - at_);
  at_ += static_cast<std::size_t>(here);
  skip_left_ = length - here;
  state_ = skip_left_ > 0 ? State::kSkip : State::kHeader;
}

// Reads the header at `at_`, once it is whole. True with `frame` set when
// the header is refused; false when it was read (the body comes next) or
// is not whole yet.
bool MessageReader::ReadHeader(Frame* frame) {
  std::string_view held = std::string_view(bytes_).substr(at_);
  std::size_t end = held.substr(0, kMaxHeader).find("\r\n\r\n");
  if (end == std::string_view::npos) {
    if (held.size() < kMaxHeader)
      return false;
    // No header is this long: look for the next.
    ++at_;
    state_ = State::kSearch;
    *frame = {Frame::kBadHeader, {}};
    return true;
  }
  bool sound = true;
  bool has_length = false;
  std::uint64_t length = 0;
  std::string_view lines = held.substr(0, end + 2);
  while (!lines.empty()) {
    std::size_t eol = lines.find("\r\n");
    std::string_view line = lines.substr(0, eol);
    lines.remove_prefix(eol + 2);
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) {
      sound = false;
      continue;
    }
    if (SameName(line.substr(0, colon), kContentLength)) {
      if (has_length || !ParseLength(line.substr(colon + 1), &length)) {
        has_length = false;
        break;
      }
      has_length = true;
    }
  }
  if (!has_length) {
    // The body's length is unknown: the next header is searched for from
    // the byte behind this one's start, which may be no header at all.
    ++at_;
    state_ = State::kSearch;
    *frame = {Frame::kBadHeader, {}};
    return true;
  }
  at_ += end + 4;
  if (!sound || length > kMaxMessage) {
    // Refused, its body passed over as it comes: the next message is
    // read as it was sent.
    SkipBody(length);
    *frame = {sound ? Frame::kTooLarge : Frame::kBadHeader, {}};
    return true;
  }
  body_size_ = static_cast<std::size_t>(length);
  state_ = State::kBody;
  body_.clear();
  body_.reserve(body_size_);
  GatherBody();
  return false;
}

bool MessageReader::Next(Frame* frame) {
  for (;;) {
    switch (state_) {
      case State::kSkip:
        return false;  // Feed passes the skipped bytes over
      case State::kSearch:
        Search();
        if (state_ == State::kSearch)
          return false;
        break;
      case State::kHeader:
        if (ReadHeader(frame))
          return true;
        if (state_ == State::kHeader)
          return false;
        break;
      case State::kBody:
        if (body_.size() < body_size_)
          return false;
        frame->kind = Frame::kMessage;
        frame->body = std::move(body_);
        body_ = std::string();
        state_ = State::kHeader;
        Compact();
        return true;
    }
  }
}

std::string Framed(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}
