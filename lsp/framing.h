// Messages as the protocol frames them on a stream: a header of
// "Name: value" lines, each ending in CR LF, a blank line, and then the
// body, exactly Content-Length bytes of JSON.
//
// The reader is fed the bytes as they come and hands out each frame once
// it is whole. It holds one message at a time, never one longer than
// kMaxMessage: a longer one is skipped as it comes and refused, and a
// header that cannot be read is refused and the reader goes on at the
// next Content-Length it finds, so that no input stops the server or
// makes it grow without bound.
#ifndef VELDOR_LSP_FRAMING_H_
#define VELDOR_LSP_FRAMING_H_

#include <cstddef>
#include <cstdint>
#include <string>

// The longest body held: 64 MiB, room for a program far beyond any
// calculator's memory in a JSON string.
constexpr std::size_t kMaxMessage = std::size_t{64} << 20;

// The longest header read: a real one is two short lines.
constexpr std::size_t kMaxHeader = 8192;

struct Frame {
  enum Kind {
    kMessage,    // `body` is the message's
    kBadHeader,  // a header that is no header: nothing to answer but this
    kTooLarge,   // a body longer than kMaxMessage, skipped
  };
  Kind kind = kMessage;
  std::string body;
};

class MessageReader {
 public:
  // Takes the next `size` bytes of the stream.
  void Feed(const char* data, std::size_t size);

  // The next frame whole in what was fed, into `frame`; false when none
  // is whole yet.
  bool Next(Frame* frame);

 private:
  enum class State { kHeader, kBody, kSkip, kSearch };

  bool ReadHeader(Frame* frame);
  void SkipBody(std::uint64_t length);
  void Search();
  void Compact();
  void GatherBody();

  State state_ = State::kHeader;
  std::string bytes_;      // what was fed and not yet taken, from `at_`
  std::size_t at_ = 0;
  std::size_t body_size_ = 0;       // in kBody
  std::string body_;                // in kBody: what came of the body
  std::uint64_t skip_left_ = 0;     // in kSkip
};

// `body` framed for the stream: its header and itself.
std::string Framed(const std::string& body);

#endif  // VELDOR_LSP_FRAMING_H_
