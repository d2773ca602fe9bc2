// Where the token reader's bytes come from.
//
// A program is read from a file in blocks, so that the converter holds
// one block whatever the program's length, or from bytes already in
// memory (the web page's editor, a language server's open document). The
// reader asks for bytes through this one contract and knows nothing of
// files.
#ifndef VELDOR_LANGUAGE_BYTE_SOURCE_H_
#define VELDOR_LANGUAGE_BYTE_SOURCE_H_

#include <cstddef>
#include <string_view>

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // Reads up to `size` bytes into `buf`: the count, 0 at the end, -1 when
  // the read failed.
  virtual long Read(char* buf, std::size_t size) = 0;

  // Reads as Read does, but waits at most `milliseconds` for bytes to
  // come: from a pipe or a terminal, 0 when none came in that time and
  // its writer has not gone, so that a writer that stays is not waited
  // for. A file or memory answers at once.
  virtual long ReadWithin(char* buf, std::size_t size, int milliseconds) = 0;

  // Gives back the last `count` bytes read, which the reader did not take
  // (those behind a Ctrl-Z), where the source can; elsewhere nothing
  // happens. Whoever reads the source next then starts behind the program.
  virtual void GiveBack(std::size_t count) = 0;

  // Whether the source can be read again from where reading began, and
  // answers a read at once: a regular file or memory, never a pipe.
  virtual bool CanReadAgain() = 0;

  // Goes back to where reading began. False if that fails.
  virtual bool StartAgain() = 0;
};

// Bytes in memory, which must outlive the source.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  long Read(char* buf, std::size_t size) override;
  long ReadWithin(char* buf, std::size_t size, int) override {
    return Read(buf, size);
  }
  void GiveBack(std::size_t count) override;
  bool CanReadAgain() override { return true; }
  bool StartAgain() override;

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;  // the next byte to read
};

#endif  // VELDOR_LANGUAGE_BYTE_SOURCE_H_
