// The framing: every message whole, whatever pieces the stream comes in;
// what is no message refused, and the reader back in step after it.
#include "lsp/framing.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The frames of `stream` fed in pieces of `piece` bytes, each as
// "message:BODY", "bad-header" or "too-large".
std::vector<std::string> FramesOf(const std::string& stream, std::size_t piece) {
  MessageReader reader;
  std::vector<std::string> frames;
  Frame frame;
  // `piece` must not be 0, or the loop would stand still on a stream that is not empty. The last
  // piece may be short: 10 bytes in pieces of 7 are fed as 7 and then 3.
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    reader.Feed(stream.data() + at, std::min(piece, stream.size() - at));
    // One piece can complete several frames, so Next is asked until it returns false; a single
    // call would leave the later messages waiting in the reader.
    while (reader.Next(&frame)) {
      if (frame.kind == Frame::kMessage)
        frames.push_back("message:" + frame.body);
      else
        frames.push_back(frame.kind == Frame::kBadHeader ? "bad-header"
                                                         : "too-large");
    }
  }
  return frames;
}

TEST(Framing, FramesComeWholeWhateverThePieces) {
  struct Case {
    const char* title;
    std::string stream;
    std::vector<std::string> frames;
  };
  // A header refused for want of a usable length is searched again from one byte behind its start.
  // With "garbage" before Framed("{}"), the first name read is "garbageContent-Length", which does
  // not match; the search then stops at byte 7, and the header is read from there.
  const std::vector<Case> cases = {
      {"two messages", Framed("{}") + Framed("[1,2]"),
       {"message:{}", "message:[1,2]"}},
      {"headers in any case, a Content-Type, spaces round the length",
       "content-length:  2 \r\nContent-Type: application/vscode-jsonrpc; "
       "charset=utf-8\r\n\r\n{}",
       {"message:{}"}},
      {"an empty body", "Content-Length: 0\r\n\r\n" + Framed("{}"),
       {"message:", "message:{}"}},
      {"a body holding CR LF CR LF", Framed("\"\r\n\r\n\""),
       {"message:\"\r\n\r\n\""}},
      {"no Content-Length: refused, the next message found",
       "Content-Type: x\r\n\r\n{\"a\":1}" + Framed("{}"),
       {"bad-header", "message:{}"}},
      {"a length that is no number", "Content-Length: 2x\r\n\r\n{}" + Framed("{}"),
       {"bad-header", "message:{}"}},
      {"a line that is no header: its body passed over",
       "Content-Length: 2\r\nnonsense\r\n\r\n{}" + Framed("[]"),
       {"bad-header", "message:[]"}},
      {"bytes before a header", "garbage" + Framed("{}"),
       {"bad-header", "message:{}"}},
      {"a header with LF alone is none",
       "Content-Length: 2\n\n{}" + Framed("{}"), {"bad-header", "message:{}"}},
      {"a body too long to hold is passed over as it comes",
       "Content-Length: " + std::to_string(kMaxMessage + 1) + "\r\n\r\n" +
           std::string(kMaxMessage + 1, 'x') + Framed("{}"),
       {"too-large", "message:{}"}},
      {"a Content-Length given twice: refused, the search going on at the "
       "second",
       "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}]" + Framed("[]"),
       {"bad-header", "message:{}]", "message:[]"}},
      {"a length past any number", "Content-Length: 99999999999999999999\r\n\r\n" +
           Framed("{}"),
       {"bad-header", "message:{}"}},
  };
  for (const Case& c : cases) {
    // The whole stream at once puts several frames in one Feed; single bytes cut at every place,
    // even between CR and LF.
    for (std::size_t piece : {c.stream.size(), std::size_t{1}, std::size_t{7}}) {
      if (piece == 1 && c.stream.size() > 100000)
        continue;  // the long body, byte by byte, says nothing more
      EXPECT_EQ(FramesOf(c.stream, piece), c.frames)
          << c.title << ", in pieces of " << piece;
    }
  }
}

TEST(Framing, AHeaderThatNeverEndsIsRefusedAndHeldNoLonger) {
  std::string stream = "Content-Length: 2\r\n" + std::string(3 * kMaxHeader, 'h') +
                       Framed("{}");
  // After two pieces 8192 bytes are held, which is kMaxHeader, with no blank line among them, so
  // the header is refused there. The search then lets the run of h go, keeping 13 bytes at most as
  // a tail, until the real header comes in the last piece.
  std::vector<std::string> frames = FramesOf(stream, 4096);
  // front() and back() need an element, so an empty result has to end the test here.
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front(), "bad-header");
  EXPECT_EQ(frames.back(), "message:{}");
}

}  // namespace
