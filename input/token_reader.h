// The token reader: the input file as DOS text, one token at a time.
#ifndef VELDOR_INPUT_TOKEN_READER_H_
#define VELDOR_INPUT_TOKEN_READER_H_

#include <cstdint>

#include "failures.h"

// Forgets whatever the reader holds of an earlier input, so that the next
// call of ReadToken starts at the beginning of the input just opened.
void StartReading();

// Reads the next token of the input into `token`, which stays valid until
// the next call. True with the token there; false, with `token` empty,
// once nothing but whitespace remains or the reader has failed. After the first false every later call is false
// too.
//
// Carriage returns are dropped wherever they stand, before tokens are
// split; a Ctrl-Z ends the input. Space, tab, line feed, vertical tab and
// form feed separate tokens; every other byte, NUL and 128-255 included,
// belongs to a token as it stands.
bool ReadToken();

// Why the reader stopped: kConverted when the input simply ended,
// kReadFailed after a failed read, kTokenTooLong after a token longer than
// kMaxToken.
Status ReaderFailure();

// Where a byte stands in the input: its line, 1 + the line feeds before
// it, and its column, 1 + the bytes between the last line feed before it
// and it, carriage returns included.
struct Position {
  std::uint64_t line = 0;
  std::uint64_t column = 0;
};

// Makes the reader keep positions from here on: of each token's first
// byte, and of a Ctrl-Z that ends the input. Called right after the input
// is opened; the converter does without, at no cost.
void KeepPositions();

// The position of the first byte of the token in `token` (its first byte
// that is not a carriage return).
Position TokenPosition();

// How the input ended, once ReadToken has given false. Whether inside a
// string that was never closed; whether at a Ctrl-Z, where it stood and
// whether any byte follows it in the input (on a pipe, only the bytes
// that came with it are seen).
bool EndedInsideString();
bool EndedAtCtrlZ();
Position CtrlZPosition();
bool BytesFollowCtrlZ();

#endif  // VELDOR_INPUT_TOKEN_READER_H_
