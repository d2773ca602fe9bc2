// Diagnostics from the program model's findings.
#include "lsp/diagnostics.h"

#include <algorithm>
#include <utility>

#include "status_messages.h"

namespace {

// The protocol's severities.
constexpr int kSeverityError = 1;
constexpr int kSeverityWarning = 2;

// The protocol's severity of findings of `kind`.
int SeverityOf(const FindingKindInfo& kind) {
  return kind.severity == Severity::kError ? kSeverityError : kSeverityWarning;
}

// `value` as the server writes it in a message: invalid UTF-8 replaced.
std::string Dumped(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Appends `text` as a JSON string, as the server writes it. Findings'
// texts are printable ASCII, names shown as \xHH where they are not:
// those need no more than their quotes and backslashes escaped, far
// cheaper than the library's writer; any other text goes through it.
void AppendString(std::string* out, const std::string& text) {
  for (char c : text) {
    if (c < 0x20 || c > 0x7E) {
      *out += Dumped(text);
      return;
    }
  }
  *out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\')
      *out += '\\';
    *out += c;
  }
  *out += '"';
}

// Appends `position` as RangeJson writes it, members in their order.
void AppendPosition(std::string* out, LinePosition position) {
  *out += "{\"character\":";
  *out += std::to_string(position.character);
  *out += ",\"line\":";
  *out += std::to_string(position.line);
  *out += '}';
}

// The diagnostic of a token too long, which the checker stops at with
// no report: the editor is told why, at the start, with what was found
// before.
json TokenTooLongJson(PositionMapper* mapper) {
  std::string message = kTokenTooLongMessage;
  message.pop_back();
  return {{"range", RangeJson(mapper, 0, 0)},
          {"severity", kSeverityError},
          {"source", "VELDOR-check"},
          {"message", message + " A token is longer than "
                      "16,777,216 bytes: VELDOR stops with "
                      "status 8"}};
}

}  // namespace

std::vector<const Finding*> SortedFindings(const Program& program) {
  std::vector<const Finding*> sorted;
  for (const Finding& f : program.findings)
    sorted.push_back(&f);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Finding* a, const Finding* b) {
                     return a->at.offset < b->at.offset;
                   });
  return sorted;
}

json DiagnosticJson(const Finding& finding, PositionMapper* mapper) {
  const FindingKindInfo& kind = InfoOf(finding.kind);
  return {{"range", RangeJson(mapper, finding.at.offset, finding.end)},
          {"severity", SeverityOf(kind)},
          {"code", kind.name},
          {"source", "VELDOR-check"},
          {"message", finding.text}};
}

json PublishParams(const std::string& uri, Document* document,
                   const std::string& main_name, Encoding encoding) {
  const Program& program = ProgramOf(document, main_name);
  PositionMapper mapper(document->text, document->lines, encoding);
  json diagnostics = json::array();
  for (const Finding* f : SortedFindings(program))
    diagnostics.push_back(DiagnosticJson(*f, &mapper));
  if (document->program_status == ReadStatus::kTokenTooLong)
    diagnostics.push_back(TokenTooLongJson(&mapper));
  return {{"uri", uri},
          {"version", document->version},
          {"diagnostics", std::move(diagnostics)}};
}

std::string PublishMessage(const std::string& uri, Document* document,
                           const std::string& main_name, Encoding encoding) {
  const Program& program = ProgramOf(document, main_name);
  std::vector<const Finding*> findings = SortedFindings(program);
  std::vector<std::uint64_t> offsets;
  offsets.reserve(findings.size() * 2);
  for (const Finding* f : findings) {
    offsets.push_back(f->at.offset);
    offsets.push_back(f->end);
  }
  std::vector<LinePosition> positions =
      PositionsOf(document->text, document->lines, encoding, offsets);
  // Members in the order the JSON library writes them: by name.
  std::string out;
  out.reserve(256 + findings.size() * 320);
  out += "{\"jsonrpc\":\"2.0\",\"method\":"
         "\"textDocument/publishDiagnostics\",\"params\":"
         "{\"diagnostics\":[";
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const Finding& f = *findings[i];
    const FindingKindInfo& kind = InfoOf(f.kind);
    if (i > 0)
      out += ',';
    out += "{\"code\":\"";
    out += kind.name;
    out += "\",\"message\":";
    AppendString(&out, f.text);
    out += ",\"range\":{\"end\":";
    AppendPosition(&out, positions[2 * i + 1]);
    out += ",\"start\":";
    AppendPosition(&out, positions[2 * i]);
    out += "},\"severity\":";
    out += std::to_string(SeverityOf(kind));
    out += ",\"source\":\"VELDOR-check\"}";
  }
  if (document->program_status == ReadStatus::kTokenTooLong) {
    PositionMapper mapper(document->text, document->lines, encoding);
    if (!findings.empty())
      out += ',';
    out += Dumped(TokenTooLongJson(&mapper));
  }
  out += "],\"uri\":";
  out += Dumped(uri);
  out += ",\"version\":";
  out += std::to_string(document->version);
  out += "}}";
  return out;
}
