// The page's way into the program model: what the converter and the
// checker know of a program, handed to the page as data (JSON), so that
// the page never reads it back out of console text. Also the tables of
// statuses, messages and finding kinds, so that the page holds no copy of
// them.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "check/check_failures.h"
#include "convert/failures.h"
#include "convert/pass.h"
#include "language/finding.h"
#include "language/keyword.h"
#include "language/program.h"

namespace {

// The answers are JSON with their members in the order written.
using json = nlohmann::ordered_json;

// The JSON text the last call gave, kept until the next call.
std::string answer;

// `bytes` as a JSON string of one character per byte: a byte of 0x80 and
// above is the character of that number (U+0080 to U+00FF, which the
// dump writes as \u00XX), so that the answer is ASCII and no byte of a
// name that is not UTF-8 is lost; the page decodes the bytes as it shows
// them.
json Bytes(std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size());
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

// `value` as the answer's text, all of it ASCII.
const char* Answer(const json& value) {
  answer = value.dump(-1, ' ', true);
  return answer.c_str();
}

// A position and the offset behind the token: line, column, offset, end.
json Place(Position at, std::uint64_t end) {
  return {{"line", at.line},
          {"column", at.column},
          {"offset", at.offset},
          {"end", end}};
}

// A table of statuses and their messages, as a list.
template <std::size_t N>
json StatusTable(const StatusMessage (&table)[N]) {
  json list = json::array();
  for (const StatusMessage& f : table)
    list.push_back({{"status", f.status}, {"message", Bytes(f.message)}});
  return list;
}

const char* SeverityName(Severity severity) {
  return severity == Severity::kError ? "error" : "warning";
}

const char* StatusName(ReadStatus status) {
  switch (status) {
    case ReadStatus::kReadFailed:
      return "read-failed";
    case ReadStatus::kTokenTooLong:
      return "token-too-long";
    default:
      return "ended";
  }
}

// A failed allocation ends the analysis as it ends a check: the process
// exits with the checker's status for it, which the page looks up in the
// tables. The handler of the last conversion would print the converter's
// message instead.
[[noreturn]] void OutOfMemory() {
  std::exit(kCheckOutOfMemory);
}

}  // namespace

// The model of the `size` bytes at `text`, the first segment stored under
// `main_name`: how reading ended; the findings sorted as the checker's
// report sorts them, their names shown as the editor shows them (as
// characters where they are UTF-8, not \xHH); the converter's warnings in
// the order it gives them, each with its kind (the page's structure comes
// from the language server's outline). Valid until the next call.
extern "C" const char* veldor_analyse(const char* text, unsigned long size,
                                      const char* main_name) {
  std::set_new_handler(OutOfMemory);
  MemorySource source(std::string_view(text, size));
  Program program;
  ModelOptions options;
  options.utf8_names = true;
  ReadStatus status =
      ReadProgram(&source, main_name, ModelDetail::kWhole, &program, options);
  SortByPosition(&program.findings);
  json findings = json::array();
  for (const Finding& f : program.findings) {
    const FindingKindInfo& kind = InfoOf(f.kind);
    findings.push_back({{"kind", Bytes(kind.name)},
                        {"severity", SeverityName(kind.severity)},
                        {"text", Bytes(f.text)},
                        {"at", Place(f.at, f.end)}});
  }
  // The converter warns of every label off the top level, in order: a
  // warning of the kind the checker finds for it.
  json warnings = json::array();
  for (const Label& label : program.labels) {
    if (IsTopLevel(label.depth))
      continue;
    warnings.push_back(
        {{"kind", Bytes(InfoOf(FindingKind::kNotTopLevel).name)},
         {"text", Bytes(kWarningBeforeName + label.name + kWarningAfterName)},
         {"at", Place(label.name_span.start, label.name_span.end)}});
  }
  return Answer({{"status", StatusName(status)},
                 {"prematureEnd", program.premature_end},
                 {"findings", findings},
                 {"warnings", warnings}});
}

// The tables the page shows its messages from: every status of each
// command with its message, and every kind of finding.
extern "C" const char* veldor_tables() {
  json kinds = json::array();
  for (const FindingKindInfo& kind : kFindingKinds) {
    kinds.push_back({{"kind", Bytes(kind.name)},
                     {"severity", SeverityName(kind.severity)},
                     {"text", Bytes(kind.text)},
                     {"meaning", Bytes(kind.meaning)}});
  }
  return Answer({{"convert", StatusTable(kFailures)},
                 {"check", StatusTable(kCheckFailures)},
                 {"kinds", kinds},
                 {"warning", {Bytes(kWarningBeforeName), Bytes(kWarningAfterName)}}});
}
