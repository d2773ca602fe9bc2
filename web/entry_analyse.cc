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

#include "check/check_failures.h"
#include "convert/failures.h"
#include "convert/pass.h"
#include "language/finding.h"
#include "language/program.h"

namespace {

// The JSON text the last call gave, kept until the next call.
std::string answer;

// `bytes` as a JSON string of one character per byte: a byte of 0x80 and
// above is the character of that number (\u00XX), so that the answer is
// ASCII and no byte of a name that is not UTF-8 is lost; the page decodes
// the bytes as it shows them.
void AddString(std::string* json, std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  *json += '"';
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      *json += '\\';
      *json += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      *json += "\\u00";
      *json += kHex[c >> 4];
      *json += kHex[c & 15];
    } else {
      *json += static_cast<char>(c);
    }
  }
  *json += '"';
}

// `"name":` then the value as given.
void AddField(std::string* json, const char* name, const std::string& value,
              bool first = false) {
  if (!first)
    *json += ',';
  AddString(json, name);
  *json += ':';
  *json += value;
}

std::string Quoted(std::string_view bytes) {
  std::string s;
  AddString(&s, bytes);
  return s;
}

// A position and the offset behind the token: line, column, offset, end.
std::string Place(Position at, std::uint64_t end) {
  std::string json = "{";
  AddField(&json, "line", std::to_string(at.line), true);
  AddField(&json, "column", std::to_string(at.column));
  AddField(&json, "offset", std::to_string(at.offset));
  AddField(&json, "end", std::to_string(end));
  return json + "}";
}

// Starts an object in a list: a comma before every one but the first.
void StartItem(std::string* json) {
  if (json->back() == '}')
    *json += ',';
  *json += '{';
}

// A table of statuses and their messages, as a list.
template <std::size_t N>
std::string StatusTable(const StatusMessage (&table)[N]) {
  std::string json = "[";
  for (const StatusMessage& f : table) {
    StartItem(&json);
    AddField(&json, "status", std::to_string(f.status), true);
    AddField(&json, "message", Quoted(f.message));
    json += '}';
  }
  return json + "]";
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
// the order it gives them, each with its kind; the labels, jumps and
// segments. Valid until the next call.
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
  std::string json = "{";
  AddField(&json, "status", Quoted(StatusName(status)), true);
  AddField(&json, "prematureEnd", program.premature_end ? "true" : "false");
  json += ",\"findings\":[";
  for (const Finding& f : program.findings) {
    const FindingKindInfo& kind = InfoOf(f.kind);
    StartItem(&json);
    AddField(&json, "kind", Quoted(kind.name), true);
    AddField(&json, "severity", Quoted(SeverityName(kind.severity)));
    AddField(&json, "text", Quoted(f.text));
    AddField(&json, "at", Place(f.at, f.end));
    json += '}';
  }
  // The converter warns of every label off the top level, in order: a
  // warning of the kind the checker finds for it.
  json += "],\"warnings\":[";
  for (const Label& label : program.labels) {
    if (label.depth == 1)
      continue;
    StartItem(&json);
    AddField(&json, "kind", Quoted(InfoOf(FindingKind::kNotTopLevel).name),
             true);
    AddField(&json, "text",
             Quoted(kWarningBeforeName + label.name + kWarningAfterName));
    AddField(&json, "at", Place(label.name_span.start, label.name_span.end));
    json += '}';
  }
  json += "],\"labels\":[";
  for (const Label& label : program.labels) {
    StartItem(&json);
    AddField(&json, "name", Quoted(label.name), true);
    AddField(&json, "depth", std::to_string(label.depth));
    AddField(&json, "at", Place(label.name_span.start, label.name_span.end));
    json += '}';
  }
  json += "],\"jumps\":[";
  for (const Jump& jump : program.jumps) {
    StartItem(&json);
    AddField(&json, "name", Quoted(jump.name), true);
    AddField(&json, "at", Place(jump.name_span.start, jump.name_span.end));
    json += '}';
  }
  json += "],\"segments\":[";
  for (const Segment& segment : program.segments) {
    StartItem(&json);
    AddField(&json, "name", Quoted(segment.name), true);
    AddField(&json, "label", std::to_string(segment.label));
    AddField(&json, "at", Place(segment.start, segment.end));
    json += '}';
  }
  json += "]}";
  answer.swap(json);
  return answer.c_str();
}

// The tables the page shows its messages from: every status of each
// command with its message, and every kind of finding.
extern "C" const char* veldor_tables() {
  std::string json = "{";
  AddField(&json, "convert", StatusTable(kFailures), true);
  AddField(&json, "check", StatusTable(kCheckFailures));
  json += ",\"kinds\":[";
  for (const FindingKindInfo& kind : kFindingKinds) {
    StartItem(&json);
    AddField(&json, "kind", Quoted(kind.name), true);
    AddField(&json, "severity", Quoted(SeverityName(kind.severity)));
    AddField(&json, "text", Quoted(kind.text));
    json += '}';
  }
  json += "]";
  AddField(&json, "warning",
           "[" + Quoted(kWarningBeforeName) + "," + Quoted(kWarningAfterName) +
               "]");
  json += "}";
  answer.swap(json);
  return answer.c_str();
}
