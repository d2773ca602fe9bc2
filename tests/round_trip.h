// The round trip: an output file decoded back into the tokens it came
// from, and the tokens an input should give, worked out independently of
// the converter.
#ifndef VELDOR_TESTS_ROUND_TRIP_H_
#define VELDOR_TESTS_ROUND_TRIP_H_

#include <string>
#include <vector>

// What a run over `input` must give, worked out on its own.
struct Expected {
  // The tokens as the converter must see them, by DOS text rules with
  // strings whole and comments dropped, each
  // label or jump keyword token replaced by its six capitals (GLABEL,
  // GOTOGL); the token behind a keyword is a name, kept as it is.
  std::vector<std::string> tokens;
  // The console: a warning for every label defined where the count of
  // delimiters is not 1, then the premature end where one follows.
  std::string console;
  // Whether the input ends in a keyword with no name behind it.
  bool premature = false;
};
Expected Expect(const std::string& input);

// An output decoded back into tokens, keywords as GLABEL and GOTOGL.
struct Decoded {
  bool ok = false;          // the output has the layout throughout
  bool complete = false;    // it ends with the trailer
  std::string error;        // what is wrong, where !ok
  std::vector<std::string> tokens;
};

// Decodes `output`, written with main function name `main_name`: the
// header, token lines, segment breaks, jump lines and, where the run
// finished, the trailer with no line end behind it. A cut-off output
// (every line ending in CR LF, no trailer) decodes as far as it goes.
Decoded DecodeOutput(const std::string& output, const std::string& main_name);

#endif  // VELDOR_TESTS_ROUND_TRIP_H_
