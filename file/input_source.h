// The open input file as the token reader's source of bytes: the one
// place where the language's reader meets the file layer.
#ifndef VELDOR_INPUT_SOURCE_H_
#define VELDOR_INPUT_SOURCE_H_

#include <cstddef>

#include "file/file.h"
#include "language/byte_source.h"

class InputFileSource : public ByteSource {
 public:
  // Reads the input from where it stands now, which a second reading
  // goes back to.
  InputFileSource() : start_(InputOffset()) {}

  long Read(char* buf, std::size_t size) override {
    return ReadInput(buf, size);
  }
  long ReadWithin(char* buf, std::size_t size, int milliseconds) override {
    return ReadInputWithin(buf, size, milliseconds);
  }
  void GiveBack(std::size_t count) override { GiveBackInput(count); }
  // A regular file alone can be read again (and answers at once).
  bool CanReadAgain() override { return start_ >= 0; }
  bool StartAgain() override { return start_ >= 0 && SeekInput(start_); }

 private:
  long long start_;  // the offset reading began at; -1 where it cannot seek
};

#endif  // VELDOR_INPUT_SOURCE_H_
