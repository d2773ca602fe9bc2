// Process-wide state of one run and the way a run ends.
//
// The converter works on five items that live for the whole process: the
// input and output streams, the current token, the current segment name and
// the nesting count. The token reader fills `temp`; the conversion pass
// reads it and keeps `name` and `depth`.
#ifndef VELDOR_VELDOR_H_
#define VELDOR_VELDOR_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Size of one read from the input file: VELDOR_BLOCK_SIZE, set by the
// build.
constexpr std::size_t kBlockSize = VELDOR_BLOCK_SIZE;

// The longest token held, label names included: 16 MiB, far more than a
// calculator holds. A longer one ends the run, so that no input (an
// endless /dev/zero among them) makes memory grow without bound.
constexpr std::size_t kMaxToken = std::size_t{16} << 20;

// Short runs of bytes are copied as one fixed-size move; the buffers on
// both sides keep this many bytes of room for it.
constexpr std::size_t kShortRun = 16;

// The input stream: a file descriptor and the block the token reader is
// working through, with room behind the block's end for the reader's stop
// mark and a short move. `ended` is set once the input has ended; it stays
// set.
struct InFile {
  int fd = -1;
  std::size_t pos = 0;
  std::size_t len = 0;
  bool ended = false;
  unsigned char block[kBlockSize + kShortRun];
};

// A token: bytes of any length. The buffer grows with the longest token
// held and always keeps two spare bytes behind the token, so that a line
// end can follow it into the output without a copy.
struct Token {
  Token() = default;
  Token(const Token&) = delete;  // `at` points into this token's own bytes
  Token& operator=(const Token&) = delete;

  std::vector<char> bytes = std::vector<char>(256);
  char* at = bytes.data();          // kept at hand
  std::size_t room = bytes.size();  // kept at hand
  std::size_t size = 0;

  const char* data() const { return at; }
  operator std::string_view() const { return {at, size}; }
  void Clear() { size = 0; }
  // Adds the `n` bytes at `p`; at least kShortRun bytes must be readable
  // there, whatever `n` is.
  void Append(const unsigned char* p, std::size_t n) {
    if (size + n + kShortRun + 2 > room)
      Grow(n);
    if (n <= kShortRun)
      std::memcpy(at + size, p, kShortRun);  // one move, inlined
    else
      std::memcpy(at + size, p, n);
    size += n;
  }
  // Makes room for `n` more bytes, and the spare ones, doubling up to the
  // longest token held; past it, the run ends. Rare, so kept out of line,
  // away from the token reader's inner loops.
  [[gnu::noinline]] void Grow(std::size_t n);
};

// The output stream: a file descriptor, -1 when closed. `inherited` when
// it is the standard output the process was started with.
struct OutFile {
  int fd = -1;
  bool inherited = false;
};

extern InFile infile;
extern OutFile outfile;
extern Token temp;         // the current token
extern std::string name;   // the name the current segment is stored under
extern std::int64_t depth; // opening minus closing delimiters seen so far

// Writes `message` to the console, closes the open files and ends the run
// with `status`. Every fatal condition of the run goes through here. It
// allocates nothing, so that it can report a failed allocation too.
[[noreturn]] void Fatal(std::string_view message, int status);

// Ends the run with `status`. The command exits the process; a build that
// converts many inputs in one process links its own version.
[[noreturn]] void EndRun(int status);

#endif  // VELDOR_VELDOR_H_
