// The token reader.
#include "input/token_reader.h"

#include "VELDOR.h"
#include "file.h"

namespace {

// What a byte of the input is to the reader.
enum ByteClass : unsigned char { kToken, kSpace, kReturn, kEnd };

// One entry per byte value, so the inner loop is a table look-up.
struct ClassTable {
  unsigned char of[256];
  ClassTable() {
    for (auto& c : of)
      c = kToken;
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f'})
      of[c] = kSpace;
    of['\r'] = kReturn;
    of[26] = kEnd;  // Ctrl-Z
  }
};
const ClassTable table;

// The class of the byte at the read position.
inline unsigned char Peek() {
  return table.of[static_cast<unsigned char>(infile.block[infile.pos])];
}

// Brings in the next block when the current one is used up. False once the
// input has ended (end of file, failed read or Ctrl-Z); it stays ended, and
// nothing behind a Ctrl-Z is ever looked at.
bool Fill() {
  if (infile.ended)
    return false;
  if (infile.pos < infile.len)
    return true;
  infile.pos = 0;
  infile.len = ReadInput(infile.block, kBlockSize);
  if (infile.len == 0)
    infile.ended = true;
  return !infile.ended;
}

}  // namespace

bool ReadToken() {
  temp.clear();
  // Skip whitespace and carriage returns up to the first token byte.
  for (;;) {
    if (!Fill())
      return false;
    unsigned char c = Peek();
    if (c == kToken)
      break;
    if (c == kEnd) {
      infile.ended = true;
      return false;
    }
    ++infile.pos;
  }
  // Take runs of token bytes, stepping over carriage returns, until a
  // whitespace byte (left unread) or the end of the input.
  for (;;) {
    std::size_t start = infile.pos;
    while (infile.pos < infile.len && Peek() == kToken)
      ++infile.pos;
    temp.append(infile.block + start, infile.pos - start);
    if (infile.pos == infile.len) {
      if (!Fill())
        return true;
      continue;
    }
    unsigned char c = Peek();
    if (c == kSpace)
      return true;
    if (c == kEnd) {
      infile.ended = true;
      return true;
    }
    ++infile.pos;  // a carriage return inside a token
  }
}
