// The token reader.
//
// The inner loops look each byte up in a table of classes and stop at the
// first byte of another class. A mark of the end class stands behind the
// last byte of every block, so the loops need no bounds check of their
// own: where they stop at the block's end, the reader brings in the next.
#include "input/token_reader.h"

#include "VELDOR.h"
#include "file.h"

namespace {

// What a byte of the input is to the reader. Skipped bytes (whitespace
// and carriage returns) sort above the others, so one compare finds them.
enum ByteClass : unsigned char { kToken, kEnd, kSpace, kReturn };

constexpr unsigned char kCtrlZ = 26;

// One entry per byte value.
struct ClassTable {
  unsigned char of[256];
  ClassTable() {
    for (auto& c : of)
      c = kToken;
    for (int c : {32, 9, 10, 11, 12})  // space, tab, LF, VT, FF
      of[c] = kSpace;
    of[13] = kReturn;  // CR
    of[kCtrlZ] = kEnd;
  }
};
const ClassTable table;

// Reads the next block, with the stop mark behind it. False at the end of
// the file; a failed read ends the run. Kept out of line: it runs once a
// block.
[[gnu::noinline]] bool Refill() {
  long n = ReadInput(reinterpret_cast<char*>(infile.block), kBlockSize);
  if (n < 0)
    Fatal("Failed to read input file!\n", 7);
  infile.pos = 0;
  infile.len = static_cast<std::size_t>(n);
  infile.block[infile.len] = kCtrlZ;  // the stop mark
  if (infile.len == 0)
    infile.ended = true;
  return !infile.ended;
}

// Brings in the next block when the current one is used up. False once the
// input has ended (end of file, failed read or Ctrl-Z); it stays ended, and
// nothing behind a Ctrl-Z is ever looked at.
inline bool Fill() {
  if (infile.ended)
    return false;
  if (infile.pos < infile.len)
    return true;
  return Refill();
}

}  // namespace

bool ReadToken() {
  temp.Clear();
  const unsigned char* p;
  const unsigned char* end;
  // Skip whitespace and carriage returns up to the first token byte.
  for (;;) {
    if (!Fill())
      return false;
    p = infile.block + infile.pos;
    end = infile.block + infile.len;
    while (table.of[*p] >= kSpace)
      ++p;
    infile.pos = static_cast<std::size_t>(p - infile.block);
    if (p != end)
      break;
  }
  if (table.of[*p] == kEnd) {
    infile.ended = true;
    return false;
  }
  // Take runs of token bytes, stepping over carriage returns, until a
  // whitespace byte (left unread) or the end of the input.
  for (;;) {
    const unsigned char* start = p;
    // Four bytes a turn; a byte is looked at only when the one before it
    // was a token byte, so nothing past the stop mark is read.
    while (table.of[p[0]] == kToken) {
      if (table.of[p[1]] != kToken) {
        p += 1;
        break;
      }
      if (table.of[p[2]] != kToken) {
        p += 2;
        break;
      }
      if (table.of[p[3]] != kToken) {
        p += 3;
        break;
      }
      p += 4;
    }
    if (p != start)
      temp.Append(start, static_cast<std::size_t>(p - start));
    infile.pos = static_cast<std::size_t>(p - infile.block);
    if (p == end) {
      if (!Fill())
        return true;
      p = infile.block;
      end = infile.block + infile.len;
      continue;
    }
    unsigned char c = table.of[*p];
    if (c == kSpace)
      return true;
    if (c == kEnd) {
      infile.ended = true;
      return true;
    }
    // A carriage return: dropped. Behind it most often stands the line
    // feed of a DOS line end, which ends the token.
    ++p;
    infile.pos = static_cast<std::size_t>(p - infile.block);
    if (table.of[*p] == kSpace)
      return true;
  }
}
