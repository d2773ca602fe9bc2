// The token reader: the input file as DOS text, one token at a time.
#ifndef VELDOR_INPUT_TOKEN_READER_H_
#define VELDOR_INPUT_TOKEN_READER_H_

#include "failures.h"

// Forgets whatever the reader holds of an earlier input, so that the next
// call of ReadToken starts at the beginning of the input just opened.
void StartReading();

// Reads the next token of the input into `token`. True with the token
// there; false, with `token` empty, once nothing but whitespace remains or
// the reader has failed. After the first false every later call is false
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

#endif  // VELDOR_INPUT_TOKEN_READER_H_
