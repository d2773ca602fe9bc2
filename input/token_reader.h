// The token reader: the input file as DOS text, one token at a time.
#ifndef VELDOR_INPUT_TOKEN_READER_H_
#define VELDOR_INPUT_TOKEN_READER_H_

// Reads the next token of `infile` into `temp`. True with the token there;
// false, with `temp` empty, once nothing but whitespace remains. After the
// first false every later call is false too.
//
// Carriage returns are dropped wherever they stand, before tokens are
// split; a Ctrl-Z ends the input. Space, tab, line feed, vertical tab and
// form feed separate tokens; every other byte, NUL and 128-255 included,
// belongs to a token as it stands.
bool ReadToken();

#endif  // VELDOR_INPUT_TOKEN_READER_H_
