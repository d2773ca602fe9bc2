// Diagnostics from the program model's findings.
#include "lsp/diagnostics.h"

#include <algorithm>
#include <utility>

#include "language/status_messages.h"
#include "language/switches.h"
#include "lsp/workspace.h"

namespace {

// The protocol's severities.
constexpr int kSeverityError = 1;
constexpr int kSeverityWarning = 2;
constexpr int kSeverityInformation = 3;

// The protocol's severity of findings of `kind`.
int SeverityOf(const FindingKindInfo& kind) {
  return kind.severity == Severity::kError ? kSeverityError : kSeverityWarning;
}

// `value` as the server writes it in a message: invalid UTF-8 replaced.
std::string Dumped(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Appends `text` as a JSON string, as the server writes it. Most
// findings' texts are printable ASCII: those need no more than their
// quotes and backslashes escaped, far cheaper than the library's writer;
// any other text (a name of other characters) goes through it.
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
          {"code", "token-too-long"},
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

std::vector<const Finding*> ShownFindings(const Program& program,
                                          const std::string& text,
                                          Findings* made,
                                          const ProgramsTogether* together) {
  // Most texts say nothing to the checker, and pay for one search.
  bool switched = text.find("VELDOR-check:") != std::string::npos;
  if (!switched && together == nullptr)
    return SortedFindings(program);
  *made = program.findings;
  // Among the others first, then the switches, as the checker does.
  if (together != nullptr)
    together->segments->Judge(together->self, made);
  // The model followed through edits keeps no comments: they are read
  // from the text as it stands.
  if (switched)
    ApplySwitches(SwitchesOfText(text), CheckSettings(), made);
  std::vector<const Finding*> sorted;
  for (const Finding& f : *made)
    sorted.push_back(&f);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Finding* a, const Finding* b) {
                     return a->at.offset < b->at.offset;
                   });
  return sorted;
}

std::uint64_t CutFindings(const Program& program,
                          std::vector<const Finding*>* sorted) {
  std::uint64_t left_out = program.findings_left_out;
  if (sorted->size() > kMaxFindings) {
    left_out += sorted->size() - kMaxFindings;
    sorted->resize(kMaxFindings);
  }
  return left_out;
}

json LeftOutJson(std::uint64_t left_out, std::uint64_t at,
                 PositionMapper* mapper) {
  return {{"range", RangeJson(mapper, at, at)},
          {"severity", kSeverityInformation},
          {"code", "findings-left-out"},
          {"source", "VELDOR-check"},
          {"message", std::to_string(left_out) +
                          (left_out == 1 ? " more finding is"
                                         : " more findings are") +
                          " not shown here, only the first " +
                          std::to_string(kMaxFindings) +
                          ": VELDOR-check lists them all"}};
}


std::string FindingTexts::Of(const Finding& finding) {
  // Where no lone CR stands, or lines end at line feeds alone, the line
  // feeds count the lines as the client does.
  if (finding.kind != FindingKind::kDuplicateLabel ||
      lines_.ends() == LineEnds::kLineFeed ||
      lines_.first_lone_return() == kNoLoneReturn)
    return finding.text;
  // The label defined again, found among the labels by where it stands
  // (they stand in the order they were read).
  auto again = std::lower_bound(
      program_.labels.begin(), program_.labels.end(), finding.at.offset,
      [](const Label& label, std::uint64_t offset) {
        return label.name_span.start.offset < offset;
      });
  if (again == program_.labels.end() ||
      again->name_span.start.offset != finding.at.offset)
    return finding.text;
  if (first_.empty()) {
    for (const Label& label : program_.labels)
      first_.emplace(label.name, label.name_span.start.offset);
  }
  std::uint64_t line = lines_.LineOf(first_.at(again->name)) + 1;
  return MakeFinding(finding.kind, finding.at, finding.end,
                     {ShownText(again->name), std::to_string(line)})
      .text;
}

json DiagnosticJson(const Finding& finding, FindingTexts* texts,
                    PositionMapper* mapper) {
  const FindingKindInfo& kind = InfoOf(finding.kind);
  return {{"range", RangeJson(mapper, finding.at.offset, finding.end)},
          {"severity", SeverityOf(kind)},
          {"code", kind.name},
          {"source", "VELDOR-check"},
          {"message", texts->Of(finding)}};
}

json PublishParams(const std::string& uri, Document* document,
                   const std::string& main_name, Encoding encoding,
                   const ProgramsTogether* together) {
  const Program& program = ProgramOf(document, main_name);
  PositionMapper mapper(document->text, document->lines, encoding);
  FindingTexts texts(program, document->lines);
  json diagnostics = json::array();
  Findings made;
  std::vector<const Finding*> sorted =
      ShownFindings(program, document->text, &made, together);
  std::uint64_t left_out = CutFindings(program, &sorted);
  for (const Finding* f : sorted)
    diagnostics.push_back(DiagnosticJson(*f, &texts, &mapper));
  if (left_out > 0)
    diagnostics.push_back(LeftOutJson(
        left_out, sorted.empty() ? 0 : sorted.back()->end, &mapper));
  if (document->program_status == ReadStatus::kTokenTooLong)
    diagnostics.push_back(TokenTooLongJson(&mapper));
  return {{"uri", uri},
          {"version", document->version},
          {"diagnostics", std::move(diagnostics)}};
}

std::string PublishMessage(const std::string& uri, Document* document,
                           const std::string& main_name, Encoding encoding,
                           const ProgramsTogether* together) {
  const Program& program = ProgramOf(document, main_name);
  Findings made;
  std::vector<const Finding*> findings =
      ShownFindings(program, document->text, &made, together);
  std::uint64_t left_out = CutFindings(program, &findings);
  FindingTexts texts(program, document->lines);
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
    AppendString(&out, texts.Of(f));
    out += ",\"range\":{\"end\":";
    AppendPosition(&out, positions[2 * i + 1]);
    out += ",\"start\":";
    AppendPosition(&out, positions[2 * i]);
    out += "},\"severity\":";
    out += std::to_string(SeverityOf(kind));
    out += ",\"source\":\"VELDOR-check\"}";
  }
  if (left_out > 0 || document->program_status == ReadStatus::kTokenTooLong) {
    PositionMapper mapper(document->text, document->lines, encoding);
    if (left_out > 0) {
      if (!findings.empty())
        out += ',';
      out += Dumped(LeftOutJson(
          left_out, findings.empty() ? 0 : findings.back()->end, &mapper));
    }
    if (document->program_status == ReadStatus::kTokenTooLong) {
      if (!findings.empty() || left_out > 0)
        out += ',';
      out += Dumped(TokenTooLongJson(&mapper));
    }
  }
  out += "],\"uri\":";
  out += Dumped(uri);
  out += ",\"version\":";
  out += std::to_string(document->version);
  out += "}}";
  return out;
}
