// Quick fixes, each an edit of the document with the diagnostic it
// fixes.
#include "lsp/code_actions.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "language/pasted.h"
#include "language/token_roles.h"
#include "lsp/diagnostics.h"
#include "lsp/rename.h"

namespace {

// Names longer than this get no suggestion: the distance costs the
// product of the two lengths.
constexpr std::size_t kLongestSuggested = 256;

// The distance between `a` and `b` in half steps: a byte added, dropped
// or changed costs 2, a letter changed in case alone 1.
std::size_t Distance(std::string_view a, std::string_view b) {
  auto fold = [](char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  };
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j)
    row[j] = 2 * j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = 2 * i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t change = a[i - 1] == b[j - 1]               ? 0
                           : fold(a[i - 1]) == fold(b[j - 1]) ? 1
                                                              : 2;
      std::size_t best = std::min({row[j] + 2, row[j - 1] + 2, diagonal + change});
      diagonal = row[j];
      row[j] = best;
    }
  }
  return row[b.size()];
}

// A quick fix titled `title`, fixing `diagnostic`, with `edits`.
json Fix(const DocumentRequest& request, const std::string& title,
         const json& diagnostic, json edits, bool preferred) {
  json action = {{"title", title},
                 {"kind", "quickfix"},
                 {"diagnostics", json::array({diagnostic})},
                 {"edit", {{"changes", {{request.uri, std::move(edits)}}}}}};
  if (preferred)
    action["isPreferred"] = true;
  return action;
}

// Adds `action` to `actions`, where its edits, which reach as far as
// `reach` (an offset), land where they are meant in the client.
void Offer(const DocumentRequest& request, std::uint64_t reach, json action,
           json* actions) {
  if (!EditsMayMove(request, reach))
    actions->push_back(std::move(action));
}

// The line end the text uses: CR LF where it has one, else LF.
std::string LineEndOf(const std::string& text) {
  return text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
}

json Edit(PositionMapper* mapper, std::uint64_t start, std::uint64_t end,
          const std::string& text) {
  return {{"range", RangeJson(mapper, start, end)}, {"newText", text}};
}

// The labels' names, each once, in the order they are first defined:
// those that, written as a jump's name, are read back as that name (a
// name that holds a string running on to the end of the input is not).
std::vector<std::string> LabelNames(const Program& program) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const Label& label : program.labels) {
    if (seen.insert(label.name).second && WhyNotOneToken(label.name).empty())
      names.push_back(label.name);
  }
  return names;
}

// Whether the token at `offset` is a label's name or a jump's: its bytes
// are what ties the jumps to their label.
bool IsName(const Program& program, std::uint64_t offset) {
  for (const Label& label : program.labels) {
    if (label.name_span.start.offset == offset)
      return true;
  }
  for (const Jump& jump : program.jumps) {
    if (jump.name_span.start.offset == offset)
      return true;
  }
  return false;
}

// Where the missing \>> go: at the end of the input, which a Ctrl-Z may
// end before the text does. False where the input ends inside a string,
// which would take them in.
bool EndOfInput(const Document& d, std::uint64_t* at) {
  MemorySource source(d.text);
  RoleReader reader(&source);
  while (reader.Next()) {
  }
  const TokenReader& r = reader.reader();
  if (r.EndedInsideString())
    return false;
  *at = r.EndedAtCtrlZ() ? r.CtrlZPosition().offset : d.text.size();
  return true;
}

// What goes before text added at `at` so that it stands on a line of its
// own as the reader reads it: nothing behind a line feed; behind a lone
// carriage return, the line feed that makes it CR LF; else `line_end`.
// The reader drops carriage returns, so that text right behind one would
// join the token before it, or stay in the comment the line holds.
std::string LineEndBefore(const std::string& text, std::uint64_t at,
                          const std::string& line_end) {
  if (at == 0 || text[at - 1] == '\n')
    return "";
  if (text[at - 1] == '\r')
    return "\n";
  return line_end;
}

// The count of programs still open at the end, as the nesting count of
// the model counts them: a \>> with none open closes nothing.
std::uint64_t OpenAtEnd(const Program& program) {
  std::uint64_t open = 0;
  for (const Delimiter& delimiter : program.delimiters) {
    if (delimiter.step > 0)
      ++open;
    else if (open > 0)
      --open;
  }
  return open;
}

// The fixes of one finding, appended to `actions`.
void FixesOf(const DocumentRequest& request, const Finding& finding,
             FindingTexts* texts, PositionMapper* mapper, json* actions) {
  const Document& d = *request.document;
  const Program& program = request.program();
  json diagnostic = DiagnosticJson(finding, texts, mapper);
  switch (finding.kind) {
    case FindingKind::kUndefinedLabel: {
      std::string name = d.text.substr(
          static_cast<std::size_t>(finding.at.offset),
          static_cast<std::size_t>(finding.end - finding.at.offset));
      // The name as read: carriage returns in it are dropped.
      name.erase(std::remove(name.begin(), name.end(), '\r'), name.end());
      bool first = true;
      for (const std::string& near : NearestNames(name, LabelNames(program))) {
        Offer(request, finding.end,
              Fix(request, "Change " + ShownText(name) + " to " + ShownText(near),
                  diagnostic,
                  json::array({Edit(mapper, finding.at.offset, finding.end,
                                    near)}),
                  first),
              actions);
        first = false;
      }
      break;
    }
    case FindingKind::kByteOrderMark:
      Offer(request, finding.at.offset + 3,
            Fix(request, "Remove the byte-order mark", diagnostic,
                json::array({Edit(mapper, finding.at.offset,
                                  finding.at.offset + 3, "")}),
                true),
            actions);
      break;
    case FindingKind::kUnclosed: {
      std::uint64_t at = 0;
      std::uint64_t open = OpenAtEnd(program);
      // A keyword at the end would take the first \>> as its name.
      if (open == 0 || program.premature_end || !EndOfInput(d, &at))
        break;
      // Each on a line of its own, with the line end the text uses.
      std::string line_end = LineEndOf(d.text);
      std::string text = LineEndBefore(d.text, at, line_end);
      for (std::uint64_t i = 0; i < open; ++i)
        text += "\\>>" + line_end;
      Offer(request, at,
            Fix(request,
                open == 1 ? "Add the missing \\>>"
                          : "Add the " + std::to_string(open) + " missing \\>>",
                diagnostic, json::array({Edit(mapper, at, at, text)}), true),
            actions);
      break;
    }
    case FindingKind::kNoBreakSpace:
    case FindingKind::kPastedGlyph: {
      // A glyph written anew in a name would part it from the label or the
      // jumps of its name: that is a rename's work, not this edit's.
      if (finding.kind == FindingKind::kPastedGlyph &&
          IsName(program, finding.at.offset))
        break;
      std::string_view token = std::string_view(d.text).substr(
          static_cast<std::size_t>(finding.at.offset),
          static_cast<std::size_t>(finding.end - finding.at.offset));
      json edits = json::array();
      for (const PastedCharacter& c : PastedCharacters(token)) {
        if (c.kind != finding.kind)
          continue;
        std::uint64_t at = finding.at.offset + c.at;
        edits.push_back(Edit(mapper, at, at + c.size, c.replacement));
      }
      bool space = finding.kind == FindingKind::kNoBreakSpace;
      std::string title =
          space ? "Replace the no-break space with a space"
                : "Write the display glyph as program text";
      if (edits.size() > 1)
        title = space ? "Replace the no-break spaces with spaces"
                      : "Write the display glyphs as program text";
      Offer(request, finding.end,
            Fix(request, title, diagnostic, std::move(edits), true), actions);
      break;
    }
    case FindingKind::kJoinedByCr: {
      // Each run of carriage returns outside the token's strings becomes
      // one line end, which parts the words it joined.
      json edits = json::array();
      bool in_string = false;
      for (std::uint64_t at = finding.at.offset; at < finding.end; ++at) {
        if (d.text[at] == '"')
          in_string = !in_string;
        if (in_string || d.text[at] != '\r')
          continue;
        std::uint64_t run = at;
        while (at + 1 < finding.end && d.text[at + 1] == '\r')
          ++at;
        edits.push_back(Edit(mapper, run, at + 1, LineEndOf(d.text)));
      }
      if (edits.empty())
        break;
      std::string title = edits.size() == 1
                              ? "End the line at the carriage return"
                              : "End the lines at the carriage returns";
      Offer(request, finding.end,
            Fix(request, title, diagnostic, std::move(edits), true), actions);
      break;
    }
    default:
      break;
  }
}

// Whether the client asked for kinds that hold no quick fix.
bool QuickFixesUnwanted(const json& params) {
  auto context = params.find("context");
  if (context == params.end() || !context->is_object())
    return false;
  auto only = context->find("only");
  if (only == context->end() || !only->is_array())
    return false;
  for (const json& kind : *only) {
    if (kind == "quickfix" || kind == "")
      return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> NearestNames(const std::string& name,
                                      const std::vector<std::string>& labels) {
  std::vector<std::pair<std::size_t, std::string>> near;
  if (name.size() > kLongestSuggested)
    return {};
  for (const std::string& label : labels) {
    if (label.size() > kLongestSuggested)
      continue;
    std::size_t distance = Distance(name, label);
    // At most half the bytes of the longer name changed.
    if (distance <= std::max(name.size(), label.size()))
      near.push_back({distance, label});
  }
  std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) {
    return a.first < b.first;
  });
  std::vector<std::string> names;
  for (std::size_t i = 0; i < near.size() && i < 3; ++i)
    names.push_back(near[i].second);
  return names;
}

json CodeActionOptions(const ClientOptions&) {
  return {{"codeActionKinds", {"quickfix"}}};
}

json CodeActions(const DocumentRequest& request) {
  json actions = json::array();
  if (QuickFixesUnwanted(request.params))
    return actions;
  Document& d = *request.document;
  const json& range = request.params.at("range");
  Encoding e = request.client.encoding;
  std::uint64_t from = d.lines.OffsetOf(d.text, ReadPosition(range.at("start")), e);
  std::uint64_t to = d.lines.OffsetOf(d.text, ReadPosition(range.at("end")), e);
  PositionMapper mapper(d.text, d.lines, e);
  FindingTexts texts(request.program(), d.lines);
  for (const Finding* f : SortedFindings(request.program())) {
    if (f->at.offset <= to && from <= f->end)
      FixesOf(request, *f, &texts, &mapper, &actions);
  }
  return actions;
}
