// The program model, made in one pass over the tokens as the converter
// reads them.
//
// A label is kept with the line of its first definition, the open
// programs as a count and the position of the earliest of them, and, with
// kFindingsOnly, a jump only by the name it jumps to while no label of
// that name has been seen. Where those names are still undefined at the
// end, a source that can be read again is read a second time for where
// their jumps stand; a source read once (a pipe) keeps the jumps ahead of
// their label with their positions.
#include "language/program.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "language/keyword.h"
#include "language/pasted.h"

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// The jumps to names no label has defined yet, by name, each with the
// positions of its jumps where they are kept.
using JumpsAhead = std::unordered_map<std::string, std::vector<Span>>;

// "1 program opened with \<< is" or "2 programs opened with \<< are".
std::string Programs(std::uint64_t n) {
  return std::to_string(n) + (n == 1 ? " program opened with \\<< is"
                                     : " programs opened with \\<< are");
}

// The span of the token `reader` has just read.
Span SpanOf(const TokenReader& reader) {
  return {reader.start(), reader.end_offset()};
}

// Reads `source` again from its start and notes where each jump to a name
// of `jumps` stands. None of those names is defined anywhere, so every
// jump to them counts. Gives kEnded, or what stopped the reader.
ReadStatus FindJumps(ByteSource* source, JumpsAhead* jumps) {
  if (!source->StartAgain())
    return ReadStatus::kReadFailed;
  ReaderOptions options;
  options.keep_positions = true;
  TokenReader reader(source, options);
  while (reader.Next()) {
    Keyword keyword = KeywordOf(reader.token());
    if (keyword == Keyword::kNone)
      continue;
    if (!reader.Next())
      break;
    auto places = jumps->find(std::string(reader.token()));
    if (keyword == Keyword::kJump && places != jumps->end())
      places->second.push_back(SpanOf(reader));
  }
  return reader.status();
}

// The state of one reading of a program into its model.
class ModelBuilder {
 public:
  ModelBuilder(ByteSource* source, const std::string& main_name,
               ModelDetail detail, Program* program,
               const ModelOptions& options)
      : source_(source),
        main_name_(main_name),
        whole_(detail == ModelDetail::kWhole),
        program_(program),
        max_findings_(options.max_findings),
        keep_labels_(options.keep_labels),
        show_(options.utf8_names ? ShownText : Shown),
        read_again_(!whole_ && source->CanReadAgain()),
        reader_(source, ReaderOptions{true, true, true}) {}

  // Reads the program, and ends the model where the reading stopped.
  ReadStatus Build();

 private:
  ReadStatus Read();
  bool NextToken();
  void Add(FindingKind kind, Span at,
           std::initializer_list<std::string> details = {},
           const std::string* name = nullptr);
  void CutFindings();
  void AddUndefined(const std::string& name, Span at, std::string shown = {});
  std::string Show(std::string_view name) const {
    return show_(std::string(name));
  }
  void TakePasted(std::string_view token, Span at);
  // Most tokens hold no carriage return, and are told by their size
  // alone, here, where the pass over every token inlines it; the count
  // of those in strings cannot have moved then.
  void TakeJoined(const Span& at) {
    if (at.end - at.start.offset != reader_.token().size())
      TakeReturns(at);
  }
  void TakeReturns(const Span& at);
  void TakeLabel(const std::string& name, Span keyword, Span name_at);
  void TakeJump(const std::string& name, Span keyword, Span name_at);
  void TakeDelimiter(int step, Span at);
  ReadStatus Finish();

  ByteSource* source_;
  const std::string& main_name_;
  const bool whole_;
  Program* program_;
  const std::size_t max_findings_;  // 0: no bound
  const bool keep_labels_;
  std::string (*const show_)(const std::string&);
  // Once the findings were cut: a finding at this offset or behind it
  // would not be kept.
  bool cut_ = false;
  std::uint64_t cut_offset_ = 0;
  const bool read_again_;  // jumps ahead are found by a second reading
  TokenReader reader_;

  std::unordered_map<std::string, std::uint64_t> first_line_;  // of each label
  JumpsAhead jumps_ahead_;
  std::int64_t depth_ = 0;  // the converter's nesting count
  std::uint64_t open_ = 0;  // programs open, never below 0
  Span earliest_open_;
  Span last_token_;
  std::uint64_t returns_in_strings_ = 0;  // the reader's count, last seen
};

// Keeps a finding, where it is among the first max_findings_ in the order
// of position; counts it otherwise.
void ModelBuilder::Add(FindingKind kind, Span at,
                       std::initializer_list<std::string> details,
                       const std::string* name) {
  if (cut_ && at.start.offset >= cut_offset_) {
    ++program_->findings_left_out;
    return;
  }
  program_->findings.push_back(MakeFinding(kind, at.start, at.end, details));
  if (name)
    program_->findings.back().name = *name;
  // Cut once twice the bound is held, so that each cut is paid for by
  // as many findings as it keeps.
  if (max_findings_ > 0 && program_->findings.size() >= 2 * max_findings_)
    CutFindings();
}

// A jump to `name`, which no label defines, at `at`: the finding keeps
// the name, which the checker's switches may declare stored elsewhere.
void ModelBuilder::AddUndefined(const std::string& name, Span at,
                                std::string shown) {
  Add(FindingKind::kUndefinedLabel, at,
      {shown.empty() ? Show(name) : std::move(shown)}, &name);
}

// Keeps the first max_findings_ findings in the order of position, and
// counts the others.
void ModelBuilder::CutFindings() {
  Findings& findings = program_->findings;
  if (max_findings_ == 0 || findings.size() <= max_findings_)
    return;
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) {
                     return a.at.offset < b.at.offset;
                   });
  program_->findings_left_out += findings.size() - max_findings_;
  findings.erase(findings.begin() + static_cast<std::ptrdiff_t>(max_findings_),
                 findings.end());
  cut_ = true;
  cut_offset_ = findings.back().at.offset;
}

// The characters pasted into a token from a page or a display: one
// finding of each kind the token holds.
void ModelBuilder::TakePasted(std::string_view token, Span at) {
  for (FindingKind kind : PastedKindsOf(token))
    Add(kind, at, {Show(token)});
}

// The token just read, whose span holds carriage returns: where one
// stands outside its strings, it joined two of its words, and the token
// has one finding. The span holds the token's bytes and the carriage
// returns dropped between them, and nothing else; those dropped in its
// strings the reader counts.
void ModelBuilder::TakeReturns(const Span& at) {
  std::uint64_t returns = at.end - at.start.offset - reader_.token().size();
  std::uint64_t in_strings = reader_.ReturnsInStrings() - returns_in_strings_;
  returns_in_strings_ = reader_.ReturnsInStrings();
  if (returns > in_strings)
    Add(FindingKind::kJoinedByCr, at, {Show(reader_.token())});
}

// A label definition: its findings, and in the model.
void ModelBuilder::TakeLabel(const std::string& name, Span keyword,
                             Span name_at) {
  std::string shown = Show(name);
  auto [first, fresh] = first_line_.emplace(name, name_at.start.line);
  if (!fresh)
    Add(FindingKind::kDuplicateLabel, name_at,
        {shown, std::to_string(first->second)});
  if (name == main_name_)
    Add(FindingKind::kLabelIsMain, name_at, {shown});
  if (!IsTopLevel(depth_))
    Add(FindingKind::kNotTopLevel, name_at, {shown, std::to_string(depth_)});
  jumps_ahead_.erase(name);
  if (!whole_) {
    if (keep_labels_)
      program_->labels.push_back({name, keyword, name_at, depth_});
    return;
  }
  program_->labels.push_back({name, keyword, name_at, depth_});
  program_->segments.back().end = keyword.start.offset;
  program_->segments.push_back(
      {name, static_cast<long>(program_->labels.size() - 1), keyword.start,
       0});
}

// A jump: its name kept while undefined (with its place where the source
// is read once; a model kept whole has every jump's place anyway), and in
// the model.
void ModelBuilder::TakeJump(const std::string& name, Span keyword,
                            Span name_at) {
  if (whole_)
    program_->jumps.push_back({name, keyword, name_at});
  if (name == main_name_ || first_line_.count(name) != 0)
    return;
  std::vector<Span>& places = jumps_ahead_[name];
  // The whole model finds the places among its jumps at the end.
  if (!read_again_ && !whole_)
    places.push_back(name_at);
}

// An ordinary token that opens or closes a program.
void ModelBuilder::TakeDelimiter(int step, Span at) {
  depth_ += step;
  if (whole_)
    program_->delimiters.emplace_back(at, step);
  if (step > 0) {
    if (open_++ == 0)
      earliest_open_ = at;
  } else if (open_ == 0) {
    Add(FindingKind::kExtraClose, at);
  } else {
    --open_;
  }
}

ReadStatus ModelBuilder::Build() {
  ReadStatus status = Read();
  // A reading stopped early leaves the last segment ending behind what
  // was read, never before its start.
  if (whole_ && status != ReadStatus::kEnded)
    program_->segments.back().end =
        std::max(last_token_.end, program_->segments.back().start.offset);
  CutFindings();
  return status;
}

// Reads the next token, as the converter does: the comments before it
// are read for what they say to the checker, and are no tokens.
bool ModelBuilder::NextToken() {
  while (reader_.Next()) {
    if (!reader_.IsComment())
      return true;
    ReadSwitches(reader_.comment_text(), reader_.start(), reader_.end_offset(),
                 &program_->switches);
  }
  return false;
}

// Reads every token into the model.
ReadStatus ModelBuilder::Read() {
  if (whole_)
    program_->segments.push_back({main_name_, -1, Position{1, 1, 0}, 0});
  bool first = true;
  while (NextToken()) {
    Span at = last_token_ = SpanOf(reader_);
    if (first && reader_.token().substr(0, 3) == kByteOrderMark)
      Add(FindingKind::kByteOrderMark, at);
    first = false;
    TakePasted(reader_.token(), at);
    TakeJoined(at);
    Keyword keyword = KeywordOf(reader_.token());
    if (keyword == Keyword::kNone) {
      int step = DelimiterStep(reader_.token());
      if (step != 0)
        TakeDelimiter(step, at);
      continue;
    }
    std::string shown_keyword = Show(reader_.token());
    if (!NextToken()) {
      if (reader_.status() != ReadStatus::kEnded)
        return reader_.status();
      program_->premature_end = true;
      Add(FindingKind::kPrematureEnd, at, {shown_keyword});
      break;
    }
    Span name_at = last_token_ = SpanOf(reader_);
    std::string name(reader_.token());
    TakePasted(name, name_at);
    TakeJoined(name_at);
    if (keyword == Keyword::kLabel)
      TakeLabel(name, at, name_at);
    else
      TakeJump(name, at, name_at);
  }
  if (reader_.status() != ReadStatus::kEnded)
    return reader_.status();
  return Finish();
}

// What only the whole input tells.
ReadStatus ModelBuilder::Finish() {
  if (whole_)
    program_->segments.back().end = last_token_.end;
  if (open_ > 0)
    Add(FindingKind::kUnclosed, earliest_open_, {Programs(open_)});
  if (reader_.EndedInsideString())
    Add(FindingKind::kUnclosedString, last_token_);
  if (reader_.EndedAtCtrlZ() && reader_.BytesFollowCtrlZ()) {
    Position at = reader_.CtrlZPosition();
    Add(FindingKind::kAfterCtrlZ, {at, at.offset + 1});
  }
  if (read_again_ && !jumps_ahead_.empty()) {
    ReadStatus again = FindJumps(source_, &jumps_ahead_);
    if (again != ReadStatus::kEnded)
      return again;
  }
  if (whole_) {
    // Every jump was kept: each to a name still undefined is found where
    // it stands, with no list of the places made (a million jumps to one
    // name would make one of a million spans).
    for (const Jump& jump : program_->jumps) {
      if (jumps_ahead_.count(jump.name) != 0)
        AddUndefined(jump.name, jump.name_span);
    }
    return ReadStatus::kEnded;
  }
  for (const auto& [name, places] : jumps_ahead_) {
    std::string shown = Show(name);
    for (Span at : places)
      AddUndefined(name, at, shown);
  }
  return ReadStatus::kEnded;
}

}  // namespace

ReadStatus ReadProgram(ByteSource* source, const std::string& main_name,
                       ModelDetail detail, Program* program,
                       const ModelOptions& options) {
  ModelBuilder builder(source, main_name, detail, program, options);
  return builder.Build();
}

namespace {

// The label kept under each name: each store replaces the one before it
// under the same name, so of the definitions of a name the later one is
// the one kept.
std::unordered_map<std::string, const Label*> KeptLabels(
    const Program& program) {
  std::unordered_map<std::string, const Label*> kept;
  for (const Label& label : program.labels)
    kept[label.name] = &label;
  return kept;
}

}  // namespace

const Label* KeptLabel(const Program& program, const std::string& name) {
  std::unordered_map<std::string, const Label*> kept = KeptLabels(program);
  auto found = kept.find(name);
  return found == kept.end() ? nullptr : found->second;
}

std::vector<bool> KeptSegments(const Program& program) {
  std::unordered_map<std::string, const Label*> labels = KeptLabels(program);
  std::vector<bool> kept;
  kept.reserve(program.segments.size());
  for (const Segment& segment : program.segments) {
    auto found = labels.find(segment.name);
    if (segment.label < 0)  // the main function's, stored first
      kept.push_back(found == labels.end());
    else
      kept.push_back(found->second ==
                     &program.labels[static_cast<std::size_t>(segment.label)]);
  }
  return kept;
}
