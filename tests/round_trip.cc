// The round trip, kept apart from the converter's own code so that a
// fault in one is not repeated in the other.
#include "tests/round_trip.h"

#include <cstdint>

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f';
}

// The tokens the calculator reads: cut at Ctrl-Z, drop CRs, then split at
// whitespace outside strings; a string runs from a `"` to the next one
// and keeps its whitespace; a token that would begin with `@` is a
// comment to the end of the line, and gives nothing.
std::vector<std::string> RawTokens(const std::string& input) {
  std::string text;
  for (char c : input) {
    if (c == '\x1a')
      break;
    if (c != '\r')
      text += c;
  }
  std::vector<std::string> tokens;
  std::string token;
  bool in_string = false, in_comment = false;
  for (char c : text) {
    if (in_comment) {
      in_comment = c != '\n';
    } else if (in_string) {
      token += c;
      in_string = c != '"';
    } else if (c == '"') {
      token += c;
      in_string = true;
    } else if (IsSpace(c)) {
      if (!token.empty())
        tokens.push_back(token);
      token.clear();
    } else if (c == '@' && token.empty()) {
      in_comment = true;
    } else {
      token += c;
    }
  }
  if (!token.empty())
    tokens.push_back(token);
  return tokens;
}

std::string Upper6(const std::string& t) {
  std::string s = t.substr(0, 6);
  for (char& c : s)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 32);
  return s;
}

bool IsKeyword(const std::string& t) {
  return t.size() >= 6 && (Upper6(t) == "GLABEL" || Upper6(t) == "GOTOGL");
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

Expected Expect(const std::string& input) {
  Expected e;
  e.tokens = RawTokens(input);
  std::int64_t level = 0;
  for (std::size_t i = 0; i < e.tokens.size(); ++i) {
    std::string& t = e.tokens[i];
    if (IsKeyword(t)) {
      t = Upper6(t);
      if (i + 1 == e.tokens.size()) {
        e.premature = true;
        e.console += "Premature end of file!";
      } else if (t == "GLABEL" && level != 1) {
        e.console += "Warning!  Label definiton \"" + e.tokens[i + 1] +
                     "\" not in top level!";
      }
      ++i;  // the name behind it
    } else if (StartsWith(t, "\\<<")) {
      ++level;
    } else if (StartsWith(t, "\\>>")) {
      --level;
    }
  }
  return e;
}

Decoded DecodeOutput(const std::string& output, const std::string& main_name) {
  Decoded d;
  // Lines, each ended by CR LF; whatever follows the last CR LF is the
  // last line, which only a complete output has.
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = output.find("\r\n", at)) != std::string::npos;
       at = end + 2)
    lines.push_back(output.substr(at, end - at));
  std::string last = output.substr(at);
  d.complete = !last.empty();
  if (d.complete)
    lines.push_back(last);

  auto fail = [&](std::size_t line, const std::string& why) {
    d.ok = false;
    d.error = "line " + std::to_string(line + 1) + ": " + why;
    return d;
  };
  if (lines.empty() || lines[0] != "\\<<")
    return fail(0, "no header");
  std::size_t body_end = lines.size();
  if (d.complete) {
    if (last != "\\>>" || lines.size() < 4 || lines[body_end - 2] != " STO ")
      return fail(body_end - 1, "no trailer");
    body_end -= 3;
  }

  const std::string jump = "#6FD1h SYSEVAL ";
  std::string name = main_name;
  for (std::size_t i = 1; i < body_end; ++i) {
    const std::string& l = lines[i];
    if (StartsWith(l, jump)) {
      d.tokens.push_back("GOTOGL");
      d.tokens.push_back(l.substr(jump.size()));
    } else if (l == "'" + name + "' STO") {
      // The label and "\>>" before it went out as tokens: take them back.
      if (d.tokens.size() < 2 || d.tokens.back() != "\\>>" ||
          i + 1 >= body_end || lines[i + 1] != "\\<<")
        return fail(i, "store line outside a segment break");
      d.tokens.pop_back();
      name = d.tokens.back();
      d.tokens.back() = "GLABEL";
      d.tokens.push_back(name);
      ++i;
    } else if (RawTokens(l) != std::vector<std::string>{l}) {
      return fail(i, "not a token: \"" + l + "\"");
    } else {
      d.tokens.push_back(l);
    }
  }
  if (d.complete && lines[body_end] != "'" + name + "'")
    return fail(body_end, "trailer stores \"" + lines[body_end] +
                              "\", not the last segment \"" + name + "\"");
  d.ok = true;
  return d;
}
