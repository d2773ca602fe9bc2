// Formatting: the layout is run over the document's text, and each
// stretch of whitespace it changes becomes edits: one for the end of the
// line before, one for the empty lines between and one for the start of
// the next line, each cut down to the bytes that differ.
#include "lsp/formatting.h"

#include <string>
#include <string_view>
#include <vector>

#include "format/layout.h"
#include "language/byte_source.h"

namespace {

// One edit: the bytes from `from` to `to` become `text`.
struct Edit {
  std::uint64_t from;
  std::uint64_t to;
  std::string text;
};

// The client's options.tabSize and options.insertSpaces as the layout's
// indentation: two spaces where they are not given.
Indentation ClientIndentation(const json& params) {
  Indentation indentation;
  auto options = params.find("options");
  if (options == params.end() || !options->is_object())
    return indentation;
  auto size = options->find("tabSize");
  if (size != options->end() && size->is_number_integer()) {
    long long width = size->get<long long>();
    if (width >= 1)
      indentation.width =
          static_cast<int>(width > kMaxIndentWidth ? kMaxIndentWidth : width);
  }
  auto spaces = options->find("insertSpaces");
  if (spaces != options->end() && spaces->is_boolean())
    indentation.tabs = !spaces->get<bool>();
  return indentation;
}

// Adds the edit that turns `before`, at `at`, into `after`, cut down to
// the bytes that differ; none where they are the same.
void AddEdit(std::uint64_t at, std::string_view before, std::string_view after,
             std::vector<Edit>* edits) {
  std::size_t head = 0;
  while (head < before.size() && head < after.size() &&
         before[head] == after[head])
    ++head;
  std::size_t tail = 0;
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
    ++tail;
  if (head == before.size() && head == after.size())
    return;
  edits->push_back({at + head, at + before.size() - tail,
                    std::string(after.substr(head, after.size() - head - tail))});
}

// Collects the edits of the layout's changes.
class EditSink : public LayoutSink {
 public:
  explicit EditSink(std::vector<Edit>* edits) : edits_(edits) {}
  void Piece(std::uint64_t at, std::string_view before,
             std::string_view after) override {
    if (before == after)
      return;
    std::size_t before_first = before.find('\n');
    std::size_t after_first = after.find('\n');
    if (before_first == std::string_view::npos ||
        after_first == std::string_view::npos) {
      AddEdit(at, before, after, edits_);
      return;
    }
    // The end of the line before, the lines between, the start of the
    // next: each apart, so that an edit stays within the lines it is for.
    std::size_t before_last = before.rfind('\n');
    std::size_t after_last = after.rfind('\n');
    AddEdit(at, before.substr(0, before_first), after.substr(0, after_first),
            edits_);
    AddEdit(at + before_first,
            before.substr(before_first, before_last - before_first),
            after.substr(after_first, after_last - after_first), edits_);
    AddEdit(at + before_last, before.substr(before_last),
            after.substr(after_last), edits_);
  }

 private:
  std::vector<Edit>* edits_;
};

// Whether `at` stands between the CR and the LF of a CR LF of `text`.
bool InsideLineEnd(const std::string& text, std::uint64_t at) {
  return at > 0 && at < text.size() && text[at - 1] == '\r' && text[at] == '\n';
}

// `edits` of `text` with none that begins or ends inside a CR LF, which
// no client can name a position in: two edits that meet there are one,
// and an edit that begins or ends there takes the CR or the LF in.
std::vector<Edit> WholeLineEnds(const std::string& text, std::vector<Edit> edits) {
  std::vector<Edit> whole;
  for (Edit& edit : edits) {
    if (!whole.empty() && whole.back().to == edit.from &&
        InsideLineEnd(text, edit.from)) {
      whole.back().text += edit.text;
      whole.back().to = edit.to;
    } else {
      whole.push_back(std::move(edit));
    }
  }
  for (Edit& edit : whole) {
    if (InsideLineEnd(text, edit.from)) {
      --edit.from;
      edit.text.insert(0, "\r");
    }
    if (InsideLineEnd(text, edit.to)) {
      ++edit.to;
      edit.text += '\n';
    }
  }
  return whole;
}

// The edits that make the document formatted; none where a token is too
// long to format.
std::vector<Edit> EditsOf(const DocumentRequest& request) {
  std::vector<Edit> edits;
  EditSink sink(&edits);
  MemorySource source(request.document->text);
  if (FormatProgram(&source, ClientIndentation(request.params), &sink) !=
      ReadStatus::kEnded)
    edits.clear();
  return WholeLineEnds(request.document->text, std::move(edits));
}

// The most edits an answer holds one by one. Past it, the answer is one
// edit from the first change to the last: a client applies one large
// edit faster than tens of thousands of small ones, and the server
// writes it in a tenth of the time (a program of 1 MB with every line to
// indent has 34,000).
constexpr std::size_t kMostEdits = 2000;

// `edits` of `text` as one edit, from the first's start to the last's
// end.
Edit Merged(const std::string& text, const std::vector<Edit>& edits) {
  Edit merged{edits.front().from, edits.back().to, ""};
  std::uint64_t at = merged.from;
  for (const Edit& edit : edits) {
    merged.text.append(text, at, edit.from - at);
    merged.text += edit.text;
    at = edit.to;
  }
  return merged;
}

// The edits as the protocol writes them, in order; RequestFailed where
// one could land elsewhere than meant (behind a lone CR, for a client
// that has not said how it counts lines).
json EditsJson(const DocumentRequest& request, std::vector<Edit> edits) {
  if (edits.size() > kMostEdits)
    edits = {Merged(request.document->text, edits)};
  PositionMapper mapper = request.mapper();
  json result = json::array();
  for (const Edit& edit : edits) {
    if (EditsMayMove(request, edit.to))
      throw RequestError{kRequestFailed, WhyEditsMayMove(request)};
    result.push_back(
        {{"range", RangeJson(&mapper, edit.from, edit.to)}, {"newText", edit.text}});
  }
  return result;
}

// The offsets from the start of `line` to the start of the next (or the
// end of the text).
struct LineSpan {
  std::uint64_t start;
  std::uint64_t end;
};
LineSpan SpanOfLine(const Document& d, std::uint64_t line) {
  if (line >= d.lines.lines())
    return {d.text.size(), d.text.size()};
  std::uint64_t end =
      line + 1 < d.lines.lines() ? d.lines.Start(line + 1) : d.text.size();
  return {d.lines.Start(line), end};
}

// The edits that lie within the offsets from `from` to `to`, the start
// of a line and that of the line after the last (or the end of `text`):
// one that inserts at `to` is the next line's, but at the text's end.
std::vector<Edit> Within(std::vector<Edit> edits, std::uint64_t from,
                         std::uint64_t to, const std::string& text) {
  std::vector<Edit> kept;
  for (Edit& edit : edits) {
    if (edit.from >= from && edit.to <= to &&
        (edit.from < to || to == text.size()))
      kept.push_back(std::move(edit));
  }
  return kept;
}

// Whether `word` closes or continues a structure, as a line's first
// token.
bool IsClosingWord(std::string_view word) {
  for (const char* w : {"END", "NEXT", "STEP", "ELSE", "THEN", "UNTIL",
                        "REPEAT", "}"}) {
    if (word == w)
      return true;
  }
  return word.size() >= 3 && word.substr(0, 3) == "\\>>";
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

}  // namespace

json OnTypeFormattingOptions(const ClientOptions&) {
  return {{"firstTriggerCharacter", "\n"},
          {"moreTriggerCharacter", {"D", "T", "P", "E", "N", "L", ">", "}"}}};
}

json Formatting(const DocumentRequest& request) {
  return EditsJson(request, EditsOf(request));
}

json RangeFormatting(const DocumentRequest& request) {
  const Document& d = *request.document;
  auto range = request.params.find("range");
  if (range == request.params.end() || !range->is_object() ||
      !range->contains("start") || !range->contains("end"))
    throw RequestError{kInvalidParams, "no range"};
  LinePosition start = ReadPosition(range->at("start"));
  LinePosition end = ReadPosition(range->at("end"));
  // A range that ends at the start of a line does not touch that line.
  if (end.character == 0 && end.line > start.line)
    --end.line;
  std::uint64_t from = SpanOfLine(d, start.line).start;
  std::uint64_t to = SpanOfLine(d, end.line).end;
  return EditsJson(request, Within(EditsOf(request), from, to, d.text));
}

json OnTypeFormatting(const DocumentRequest& request) {
  const Document& d = *request.document;
  const std::string& text = d.text;
  auto position = request.params.find("position");
  if (position == request.params.end())
    throw RequestError{kInvalidParams, "no position"};
  std::uint64_t at = OffsetParam(request, *position);
  std::uint64_t line = d.lines.LineOf(at);
  LineSpan span = SpanOfLine(d, line);
  std::uint64_t first = span.start;
  while (first < span.end && IsBlank(text[first]))
    ++first;
  const bool blank = first >= span.end || text[first] == '\n' ||
                     text[first] == '\r';
  const Indentation indentation = ClientIndentation(request.params);
  if (blank) {
    // A line with nothing yet: the indentation of the nesting there.
    LayoutEnd end;
    std::string_view before(text.data(), span.start);
    MemorySource source(before);
    struct Nothing : LayoutSink {
      void Piece(std::uint64_t, std::string_view, std::string_view) override {}
    } nothing;
    if (FormatProgram(&source, indentation, &nothing, &end) != ReadStatus::kEnded ||
        end.in_string || (span.start > 0 && text[span.start - 1] != '\n'))
      return json::array();
    std::vector<Edit> edits;
    AddEdit(span.start, std::string_view(text).substr(span.start, first - span.start),
            IndentationOf(end.depth, indentation), &edits);
    return EditsJson(request, edits);
  }
  // A line with a token: its indentation as the layout gives it, once
  // its line end is typed, or once a closing word that begins it is.
  std::string ch;
  if (auto c = request.params.find("ch"); c != request.params.end() && c->is_string())
    ch = c->get<std::string>();
  if (ch != "\n") {
    std::uint64_t word_end = first;
    while (word_end < span.end && !IsBlank(text[word_end]) &&
           text[word_end] != '\n' && text[word_end] != '\r')
      ++word_end;
    if (word_end != at ||
        !IsClosingWord(std::string_view(text).substr(first, word_end - first)))
      return json::array();
  }
  return EditsJson(request,
                   Within(EditsOf(request), span.start, first + 1, text));
}
