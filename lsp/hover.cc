// Hover texts, in Markdown where the client shows it, else plain.
#include "lsp/hover.h"

#include <algorithm>

#include "language/finding.h"
#include "language/switches.h"
#include "lsp/navigation.h"
#include "lsp/workspace.h"

namespace {

// The longest piece of a source line a hover shows.
constexpr std::size_t kShownLine = 120;

// Text for the client: Markdown or plain.
class Text {
 public:
  explicit Text(bool markdown) : markdown_(markdown) {}

  // A name, as findings show it, in code where Markdown is shown. The
  // fence is longer than any run of backticks in it.
  std::string Code(const std::string& name) const {
    std::string shown = ShownText(name);
    if (!markdown_)
      return shown;
    std::size_t run = 0, longest = 0;
    for (char c : shown) {
      run = c == '`' ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    std::string fence(longest + 1, '`');
    // A space keeps a backtick at either end from joining the fence.
    std::string pad = longest > 0 ? " " : "";
    return fence + pad + shown + pad + fence;
  }

  // A line of source, set apart.
  std::string Block(const std::string& line) const {
    if (!markdown_)
      return "\n\n    " + line;
    std::string fence = "```";
    while (line.find(fence) != std::string::npos)
      fence += '`';
    return "\n\n" + fence + "\n" + line + "\n" + fence;
  }

 private:
  bool markdown_;
};

// The line, counted from 1, that `offset` stands on in the editor.
std::uint64_t LineNumber(const Document& d, std::uint64_t offset) {
  return d.lines.LineOf(offset) + 1;
}

// The first line of source from `offset` that holds more than
// whitespace, from its first byte that is not, cut short where long.
std::string FirstLine(const Document& d, std::uint64_t offset) {
  const std::string& text = d.text;
  std::size_t at = static_cast<std::size_t>(offset);
  while (at < text.size() &&
         std::string_view(" \t\n\v\f\r").find(text[at]) != std::string_view::npos)
    ++at;
  std::size_t end = static_cast<std::size_t>(
      d.lines.ContentEnd(text, d.lines.LineOf(at)));
  // A line counted by line feeds alone may end in the CR of its CR LF.
  if (end > at && text[end - 1] == '\r')
    --end;
  std::string line = text.substr(at, end - at);
  if (line.size() > kShownLine) {
    std::size_t cut = kShownLine;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
      --cut;
    line = line.substr(0, cut) + "...";
  }
  return line;
}

// "no jump", "1 jump", "3 jumps".
std::string Jumps(std::size_t n) {
  if (n == 0)
    return "no jump reaches it";
  return std::to_string(n) + (n == 1 ? " jump reaches it" : " jumps reach it");
}

// What a jump to `target` reaches.
std::string AboutJump(const DocumentRequest& request, const NameTarget& target,
                      const Text& t) {
  const Program& program = request.program();
  const Document& d = *request.document;
  std::vector<const Label*> labels = DefinitionsOf(program, target.name);
  if (labels.empty()) {
    if (target.name == request.main_name) {
      const Segment& first = program.segments.front();
      return "jump to the main function " + t.Code(target.name) +
             ", the first segment, line " +
             std::to_string(LineNumber(d, first.start.offset)) +
             t.Block(FirstLine(d, first.start.offset));
    }
    if (const StoredAt* stored = StoredByOther(request, target.name)) {
      const ProgramsTogether& together = *request.together;
      const ProgramAmong& other = together.segments->programs()[stored->program];
      const Document& od = *together.documents[stored->program];
      std::uint64_t at = StoredOffset(together, *stored);
      // A label's line is shown from its keyword, as this file's are.
      for (const Label& label : other.program->labels) {
        if (!stored->main_function && label.name_span.start.offset == at)
          at = label.keyword.start.offset;
      }
      return "jump to " + t.Code(target.name) +
             (stored->main_function ? ", the main function" : ", a label") +
             " of the program " + t.Code(other.file) + " in this workspace, line " +
             std::to_string(LineNumber(od, at)) + t.Block(FirstLine(od, at));
    }
    Switches switches = SwitchesOfText(d.text);
    if (const Declared* declared = DeclarationOf(switches, target.name))
      return "jump to " + t.Code(target.name) +
             ", declared stored by another program, line " +
             std::to_string(LineNumber(d, declared->at.offset)) +
             t.Block(FirstLine(d, declared->at.offset));
    return "no label " + t.Code(target.name) +
           " in this file: on the calculator the jump evaluates that name "
           "and goes on";
  }
  const Label& kept = *labels.front();
  std::string text = "jump to label " + t.Code(target.name) + ", line " +
                     std::to_string(LineNumber(d, kept.name_span.start.offset)) +
                     t.Block(FirstLine(d, kept.keyword.start.offset));
  if (labels.size() > 1)
    text += "\n\nDefined " + std::to_string(labels.size()) +
            " times: the calculator keeps this one, the last.";
  return text;
}

// What reaches the label at `target` and the segment it starts.
std::string AboutLabel(const DocumentRequest& request, const NameTarget& target,
                       const Text& t) {
  const Program& program = request.program();
  const Document& d = *request.document;
  const Segment* segment = nullptr;
  for (const Segment& s : program.segments) {
    if (s.label >= 0 &&
        program.labels[static_cast<std::size_t>(s.label)].name_span.start.offset ==
            target.name_span.start.offset)
      segment = &s;
  }
  std::string text = "label " + t.Code(target.name) + ": " +
                     Jumps(JumpsTo(program, target.name).size());
  if (segment != nullptr) {
    std::uint64_t first = LineNumber(d, segment->start.offset);
    std::uint64_t last = LineNumber(
        d, std::max(segment->start.offset, segment->end - (segment->end > 0)));
    text += "; it starts the segment stored under " + t.Code(target.name) +
            (first == last ? ", line " + std::to_string(first)
                           : ", lines " + std::to_string(first) + "-" +
                                 std::to_string(last));
  }
  std::vector<const Label*> labels = DefinitionsOf(program, target.name);
  if (labels.size() > 1) {
    const Label& kept = *labels.front();
    if (kept.name_span.start.offset == target.name_span.start.offset)
      text += ".\n\nDefined " + std::to_string(labels.size()) +
              " times: the calculator keeps this one, the last";
    else
      text += ".\n\nOn the calculator the later definition, line " +
              std::to_string(LineNumber(d, kept.name_span.start.offset)) +
              ", replaces its segment";
  }
  if (target.name == request.main_name)
    text += ".\n\nIt has the main function name: its segment replaces the "
            "first";
  if (const StoredAt* stored = StoredByOther(request, target.name)) {
    const ProgramsTogether& together = *request.together;
    text += ".\n\nThe program " +
            t.Code(together.segments->programs()[stored->program].file) +
            " stores it too, line " +
            std::to_string(LineNumber(*together.documents[stored->program],
                                      StoredOffset(together, *stored))) +
            ": on the calculator the program loaded later replaces its segment";
  }
  return text + ".";
}

}  // namespace

json Hover(const DocumentRequest& request) {
  NameTarget target =
      NameAt(request.program(), OffsetParam(request, request.params.at("position")));
  if (!target.found)
    return nullptr;
  Text t(request.client.markdown_hover);
  std::string value = target.on_label ? AboutLabel(request, target, t)
                                      : AboutJump(request, target, t);
  PositionMapper mapper = request.mapper();
  return {{"contents",
           {{"kind", request.client.markdown_hover ? "markdown" : "plaintext"},
            {"value", value}}},
          {"range", RangeJson(&mapper, target.name_span.start.offset,
                              target.name_span.end)}};
}
