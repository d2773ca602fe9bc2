// The checks, made in one pass over the tokens as the converter reads
// them. Memory grows with the labels and the findings only: a label is
// kept with the line of its first definition, the open programs as a count
// and the position of the earliest, and a jump only by the name it jumps
// to while no label of that name has been seen. Where those names are
// still undefined at the end, a regular file is read a second time for
// where their jumps stand; any other input (a pipe) is read once, and
// there the jumps ahead of their label are kept with their positions.
#include "check/checker.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "convert/depth.h"
#include "convert/keyword.h"
#include "file.h"
#include "input/token_reader.h"
#include "run_state.h"

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// The jumps to names no label has defined yet, by name, each with the
// positions of its jumps where they are kept.
using JumpsAhead = std::unordered_map<std::string, std::vector<Position>>;

// "1 program is" or "2 programs are".
std::string Programs(std::uint64_t n) {
  return std::to_string(n) + (n == 1 ? " program opened with \\<< is"
                                     : " programs opened with \\<< are");
}

// Reads the input again from `start` and notes where each jump to a name
// of `jumps` stands. None of those names is defined anywhere, so every
// jump to them counts. Gives kConverted, or what stopped the reader.
Status FindJumps(long long start, JumpsAhead* jumps) {
  if (!SeekInput(start))
    return kReadFailed;
  StartReading();
  KeepPositions();
  while (ReadToken()) {
    Keyword keyword = KeywordOf(token);
    if (keyword == Keyword::kNone)
      continue;
    if (!ReadToken())
      break;
    auto places = jumps->find(std::string(token));
    if (keyword == Keyword::kJump && places != jumps->end())
      places->second.push_back(TokenPosition());
  }
  return ReaderFailure();
}

}  // namespace

Status CheckLabels(const std::string& main_name, Findings* findings) {
  auto add = [findings](Position at, const char* kind, std::string text) {
    findings->push_back({at, kind, std::move(text)});
  };
  std::unordered_map<std::string, std::uint64_t> labels;  // line of the first
  JumpsAhead jumps_ahead;
  const long long start = InputOffset();  // -1: the input is read once
  std::uint64_t open = 0;  // programs open, never below 0
  Position earliest_open;
  Position last_token;
  depth = 0;
  bool first = true;
  while (ReadToken()) {
    Position at = last_token = TokenPosition();
    if (first && token.substr(0, 3) == kByteOrderMark)
      add(at, "byte-order-mark",
          "the program begins with a byte-order mark (EF BB BF): it stays "
          "in the first token, so that a \\<< or an @ there is not read as "
          "one; save the file without it");
    first = false;
    Keyword keyword = KeywordOf(token);
    if (keyword != Keyword::kNone) {
      bool label = keyword == Keyword::kLabel;
      std::string shown_keyword = Shown(std::string(token));
      if (!ReadToken()) {
        if (ReaderFailure() != kConverted)
          return ReaderFailure();
        add(at, "premature-end",
            shown_keyword + " has no name behind it: VELDOR stops here "
                            "with status 4 and the output is left without "
                            "its end; add the label name");
        break;
      }
      Position name_at = last_token = TokenPosition();
      std::string name(token);
      std::string shown = Shown(name);
      if (label) {
        auto [first_definition, fresh] = labels.emplace(name, name_at.line);
        if (!fresh)
          add(name_at, "duplicate-label",
              "label " + shown + " is defined again (first at line " +
                  std::to_string(first_definition->second) +
                  "): on the calculator this segment replaces the first "
                  "one; give one of them another name");
        if (name == main_name)
          add(name_at, "label-is-main",
              "label " + shown + " has the main function name: its segment "
              "replaces the first segment, stored under the same name; "
              "rename the label");
        if (depth != 1)
          add(name_at, "not-top-level",
              "label " + shown + " is not at the program's top level "
              "(nesting count " + std::to_string(depth) + ", not 1): its "
              "segment break cuts through the program around it, and "
              "VELDOR warns; define labels right inside the outer \\<<");
        jumps_ahead.erase(name);
      } else if (name != main_name && labels.count(name) == 0) {
        std::vector<Position>& places = jumps_ahead[name];
        if (start < 0)
          places.push_back(name_at);
      }
      continue;
    }
    std::int64_t before = depth;
    CountDelimiter();
    if (depth > before) {
      if (open++ == 0)
        earliest_open = at;
    } else if (depth < before) {
      if (open == 0)
        add(at, "extra-close",
            "\\>> closes a program that was never opened: the output is no "
            "longer one program; remove it or add the missing \\<<");
      else
        --open;
    }
  }
  if (ReaderFailure() != kConverted)
    return ReaderFailure();

  // What only the whole input tells.
  if (open > 0)
    add(earliest_open, "unclosed",
        Programs(open) + " never closed, the first of them here: the "
        "output will not load as one program; add the missing \\>>");
  if (EndedInsideString())
    add(last_token, "unclosed-string",
        "this string is never closed: everything behind its \" became one "
        "token, to the end of the input; add the closing \"");
  if (EndedAtCtrlZ() && BytesFollowCtrlZ())
    add(CtrlZPosition(), "after-ctrl-z",
        "a Ctrl-Z ends the input here, and the bytes behind it are never "
        "read; remove it if the program goes on");
  if (start >= 0 && !jumps_ahead.empty()) {
    Status again = FindJumps(start, &jumps_ahead);
    if (again != kConverted)
      return again;
  }
  for (const auto& [name, places] : jumps_ahead) {
    std::string shown = Shown(name);
    for (Position at : places)
      add(at, "undefined-label",
          "no label " + shown + " in this file: on the calculator the jump "
          "evaluates that name and goes on, which only works if another "
          "program stores it; define the label or correct the name");
  }
  return kConverted;
}
