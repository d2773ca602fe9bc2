// The program model followed through edits: the bytes read again around
// each edit alone, the rest of the model kept and moved.
//
// A token that opens or closes a program, or a keyword, starts afresh:
// the reader stands between tokens before it, and no keyword waits for
// its name. Reading again from the last such token at or before an edit
// is therefore reading as the whole text would; once the reading meets,
// behind the edit, such a token where the old reading met one (the same
// bytes behind it, the same column), all that follows is as before,
// moved by the edit's change in size and in lines.
#include "language/live_program.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "language/keyword.h"
#include "language/pasted.h"

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// "1 program opened with \<< is" or "2 programs opened with \<< are", as
// the model's reading writes it.
std::string Programs(std::uint64_t n) {
  return std::to_string(n) + (n == 1 ? " program opened with \\<< is"
                                     : " programs opened with \\<< are");
}

// Whether a finding of `kind` is made by one token alone, whatever
// stands around it.
bool MadeByItsToken(FindingKind kind) {
  return kind == FindingKind::kByteOrderMark ||
         kind == FindingKind::kNoBreakSpace ||
         kind == FindingKind::kPastedGlyph ||
         kind == FindingKind::kJoinedByCr ||
         kind == FindingKind::kPrematureEnd;
}

// Whether a finding of `kind` is made by how the reading ended.
bool MadeByTheEnd(FindingKind kind) {
  return kind == FindingKind::kUnclosedString ||
         kind == FindingKind::kAfterCtrlZ;
}

// The start of what each kind of the model's entries stands at.
std::uint64_t StartOf(const Label& label) { return label.keyword.start.offset; }
std::uint64_t StartOf(const Jump& jump) { return jump.keyword.start.offset; }
std::uint64_t StartOf(const Delimiter& d) { return d.offset; }
std::uint64_t StartOf(const Finding& f) { return f.at.offset; }

// Moves a position or a span read before an edit to where it stands
// behind it: by `bytes` and `lines`; its column is the same.
struct Move {
  std::int64_t bytes;
  std::int64_t lines;

  void operator()(Position* p) const {
    p->offset = static_cast<std::uint64_t>(static_cast<std::int64_t>(p->offset) + bytes);
    p->line = static_cast<std::uint64_t>(static_cast<std::int64_t>(p->line) + lines);
  }
  void operator()(std::uint64_t* offset) const {
    *offset = static_cast<std::uint64_t>(static_cast<std::int64_t>(*offset) + bytes);
  }
  void operator()(Span* s) const {
    (*this)(&s->start);
    (*this)(&s->end);
  }
  void operator()(Label* l) const {
    (*this)(&l->keyword);
    (*this)(&l->name_span);
  }
  void operator()(Jump* j) const {
    (*this)(&j->keyword);
    (*this)(&j->name_span);
  }
  void operator()(Delimiter* d) const {
    (*this)(&d->offset);
    d->line = static_cast<std::uint32_t>(static_cast<std::int64_t>(d->line) + lines);
  }
  void operator()(Finding* f) const {
    (*this)(&f->at);
    (*this)(&f->end);
  }
};

// `entries` with those from `from` up to `to` (offsets of the old text)
// replaced by `read`, and those from `to` on moved by `move`; with
// `to_end`, those from `from` on all replaced.
template <typename Entries, typename T>
void Splice(Entries* entries, std::uint64_t from, std::uint64_t to,
            bool to_end, std::vector<T>* read, const Move& move) {
  auto first = std::lower_bound(
      entries->begin(), entries->end(), from,
      [](const T& e, std::uint64_t at) { return StartOf(e) < at; });
  auto last = to_end ? entries->end()
                     : std::lower_bound(first, entries->end(), to,
                                        [](const T& e, std::uint64_t at) {
                                          return StartOf(e) < at;
                                        });
  for (auto it = last; it != entries->end(); ++it)
    move(&*it);
  std::size_t at = static_cast<std::size_t>(first - entries->begin());
  entries->erase(first, last);
  // Nothing inserted is no call: a deque's insert of nothing in its front
  // half moves its front entries onto themselves, which empties a name.
  if (read->empty())
    return;
  entries->insert(entries->begin() + static_cast<std::ptrdiff_t>(at),
                  std::make_move_iterator(read->begin()),
                  std::make_move_iterator(read->end()));
}

// The entry of `entries` that starts at `offset`, or nullptr.
template <typename Entries>
const typename Entries::value_type* StartingAt(const Entries& entries,
                                               std::uint64_t offset) {
  using T = typename Entries::value_type;
  auto it = std::lower_bound(
      entries.begin(), entries.end(), offset,
      [](const T& e, std::uint64_t at) { return StartOf(e) < at; });
  return it != entries.end() && StartOf(*it) == offset ? &*it : nullptr;
}

// The latest entry of `entries` that starts at or before `offset`, or
// nullptr.
template <typename Entries>
const typename Entries::value_type* LatestFrom(const Entries& entries,
                                               std::uint64_t offset) {
  using T = typename Entries::value_type;
  auto it = std::upper_bound(
      entries.begin(), entries.end(), offset,
      [](std::uint64_t at, const T& e) { return at < StartOf(e); });
  return it == entries.begin() ? nullptr : &*(it - 1);
}

// `a` and `b`, both sorted by position, merged: at one position those of
// `a` first.
Findings Merged(Findings a, Findings b) {
  Findings merged;
  merged.reserve(a.size() + b.size());
  std::merge(std::make_move_iterator(a.begin()), std::make_move_iterator(a.end()),
             std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()),
             std::back_inserter(merged), [](const Finding& x, const Finding& y) {
               return x.at.offset < y.at.offset;
             });
  return merged;
}

}  // namespace

ReadStatus LiveProgram::Read(std::string_view text, const std::string& main_name,
                             const ModelOptions& options) {
  program_ = Program();
  main_name_ = main_name;
  options_ = options;
  MemorySource source(text);
  ReadStatus status =
      ReadProgram(&source, main_name, ModelDetail::kWhole, &program_, options);
  // The model is kept as long as the text: what its vectors hold is
  // what it needs.
  program_.labels.shrink_to_fit();
  program_.jumps.shrink_to_fit();
  program_.delimiters.shrink_to_fit();
  program_.segments.shrink_to_fit();
  editable_ = status == ReadStatus::kEnded && program_.findings_left_out == 0;
  if (!editable_) {
    SortByPosition(&program_.findings);
    return status;
  }
  token_findings_.clear();
  end_findings_.clear();
  for (Finding& f : program_.findings) {
    if (MadeByItsToken(f.kind))
      token_findings_.push_back(std::move(f));
    else if (MadeByTheEnd(f.kind))
      end_findings_.push_back(std::move(f));
  }
  // Those of one token were made in the order of the tokens; those of
  // the end are sorted with the rest of the end's.
  last_token_end_ = program_.segments.back().end;
  TokenReader reader(&source, ReaderOptions{true, false});
  first_token_ = source.StartAgain() && reader.Next() ? reader.start().offset : kNoToken;
  editable_ = Rebuild();
  return status;
}

bool LiveProgram::Edit(std::string_view text, std::uint64_t start,
                       std::uint64_t old_end, std::uint64_t inserted) {
  if (!editable_)
    return false;
  const std::int64_t bytes = static_cast<std::int64_t>(inserted) -
                             static_cast<std::int64_t>(old_end - start);
  const std::uint64_t new_end = start + inserted;

  // Where reading starts again: the latest token at or before the edit
  // that starts afresh, else the start of the text.
  Position from{1, 1, 0};
  if (const Label* l = LatestFrom(program_.labels, start))
    from = l->keyword.start;
  if (const Jump* j = LatestFrom(program_.jumps, start);
      j != nullptr && j->keyword.start.offset > from.offset)
    from = j->keyword.start;
  if (const Delimiter* d = LatestFrom(program_.delimiters, start);
      d != nullptr && d->offset > from.offset)
    from = d->start();

  // Positions read from `from` are where they stand in the whole text.
  auto placed = [&from](Position p) {
    if (p.line == 1)
      p.column += from.column - 1;
    p.line += from.line - 1;
    p.offset += from.offset;
    return p;
  };
  MemorySource source(text.substr(static_cast<std::size_t>(from.offset)));
  TokenReader reader(&source, ReaderOptions{true, false});
  auto span = [&]() {
    return Span{placed(reader.start()), reader.end_offset() + from.offset};
  };
  std::vector<Label> labels;
  std::vector<Jump> jumps;
  std::vector<Delimiter> delimiters;
  Findings token_findings;
  auto pasted = [this, &token_findings](std::string_view token, Span at) {
    for (FindingKind kind : PastedKindsOf(token))
      token_findings.push_back(MakeFinding(kind, at.start, at.end, {Show(token)}));
  };

  // A token whose span holds more carriage returns than the reader
  // dropped in its strings has one that joined two of its words.
  std::uint64_t returns_in_strings = 0;
  auto joined = [&, this](Span at) {
    std::uint64_t returns = at.end - at.start.offset - reader.token().size();
    std::uint64_t in_strings = reader.ReturnsInStrings() - returns_in_strings;
    returns_in_strings = reader.ReturnsInStrings();
    if (returns > in_strings)
      token_findings.push_back(MakeFinding(FindingKind::kJoinedByCr, at.start,
                                           at.end, {Show(reader.token())}));
  };

  // Read from the first token on, the first token read is the text's.
  bool first = from.offset <= first_token_;
  bool any = false;
  bool met_again = false;
  bool premature_end = false;
  Span last;
  Position again_old;  // where the old reading met the token met again
  Position again_new;
  while (reader.Next()) {
    Span at = span();
    if (at.start.offset >= new_end) {
      // A token that starts afresh where one did before, behind the edit.
      std::uint64_t old = static_cast<std::uint64_t>(
          static_cast<std::int64_t>(at.start.offset) - bytes);
      bool started = true;
      Position before;
      if (const Label* l = StartingAt(program_.labels, old))
        before = l->keyword.start;
      else if (const Jump* j = StartingAt(program_.jumps, old))
        before = j->keyword.start;
      else if (const Delimiter* d = StartingAt(program_.delimiters, old))
        before = d->start();
      else
        started = false;
      if (started && before.column == at.start.column) {
        met_again = true;
        again_old = before;
        again_new = at.start;
        break;
      }
    }
    if (first)
      first_token_ = at.start.offset;
    any = true;
    last = at;
    if (first && reader.token().substr(0, 3) == kByteOrderMark)
      token_findings.push_back(
          MakeFinding(FindingKind::kByteOrderMark, at.start, at.end, {}));
    first = false;
    pasted(reader.token(), at);
    joined(at);
    Keyword keyword = KeywordOf(reader.token());
    if (keyword == Keyword::kNone) {
      int step = DelimiterStep(reader.token());
      if (step != 0)
        delimiters.emplace_back(at, step);
      continue;
    }
    std::string shown_keyword = Show(reader.token());
    if (!reader.Next()) {
      if (reader.status() != ReadStatus::kEnded)
        break;
      premature_end = true;
      token_findings.push_back(
          MakeFinding(FindingKind::kPrematureEnd, at.start, at.end, {shown_keyword}));
      break;
    }
    Span name_at = last = span();
    std::string name(reader.token());
    pasted(name, name_at);
    joined(name_at);
    if (keyword == Keyword::kLabel)
      labels.push_back({std::move(name), at, name_at, 0});
    else
      jumps.push_back({std::move(name), at, name_at});
  }

  if (!met_again) {
    // Read to the end: what stopped the reader is met by a whole
    // reading; the end of a text with no token left behind `from` is
    // the last token's before it, which is not known here.
    if (reader.status() != ReadStatus::kEnded || (!any && from.offset > 0)) {
      editable_ = false;
      return false;
    }
  }

  Move move{bytes, met_again ? static_cast<std::int64_t>(again_new.line) -
                                   static_cast<std::int64_t>(again_old.line)
                             : 0};
  std::uint64_t to = met_again ? again_old.offset : 0;
  Splice(&program_.labels, from.offset, to, !met_again, &labels, move);
  Splice(&program_.jumps, from.offset, to, !met_again, &jumps, move);
  Splice(&program_.delimiters, from.offset, to, !met_again, &delimiters, move);
  Splice(&token_findings_, from.offset, to, !met_again, &token_findings, move);
  if (first)  // no token read: the first is the one met again, or none
    first_token_ = met_again ? again_new.offset : kNoToken;
  if (met_again) {
    for (Finding& f : end_findings_)
      move(&f);
    move(&last_token_end_);
  } else {
    end_findings_.clear();
    if (reader.EndedInsideString())
      end_findings_.push_back(
          MakeFinding(FindingKind::kUnclosedString, last.start, last.end, {}));
    if (reader.EndedAtCtrlZ() && reader.BytesFollowCtrlZ()) {
      Position at = placed(reader.CtrlZPosition());
      end_findings_.push_back(
          MakeFinding(FindingKind::kAfterCtrlZ, at, at.offset + 1, {}));
    }
    last_token_end_ = any ? last.end : 0;
    program_.premature_end = premature_end;
  }
  editable_ = Rebuild();
  return editable_;
}

// The nesting counts, the segments and the findings of the whole
// program, from its labels, jumps and delimiters, as a reading makes
// them. False, with the model left half made, where the findings come
// to more than the options keep: the model is then read whole.
bool LiveProgram::Rebuild() {
  Program& p = program_;
  p.segments.clear();
  p.segments.push_back({main_name_, -1, Position{1, 1, 0}, 0});
  Findings of_tokens;  // made at a label or a delimiter
  // By the names the labels hold, which stay where they are meanwhile.
  std::unordered_map<std::string_view, std::uint64_t> first_line;
  first_line.reserve(p.labels.size());
  std::int64_t depth = 0;
  std::uint64_t open = 0;
  Span earliest_open;
  std::size_t label = 0;
  std::size_t delimiter = 0;
  Findings at_end;
  // Whether more findings are made than the options keep.
  auto too_many = [&]() {
    return options_.max_findings > 0 &&
           token_findings_.size() + of_tokens.size() + at_end.size() >
               options_.max_findings;
  };
  // Labels and delimiters in the order they stand; jumps need nothing
  // of the order.
  while (label < p.labels.size() || delimiter < p.delimiters.size()) {
    if (too_many())
      return false;
    if (delimiter < p.delimiters.size() &&
        (label == p.labels.size() ||
         StartOf(p.delimiters[delimiter]) < StartOf(p.labels[label]))) {
      const Delimiter& d = p.delimiters[delimiter++];
      depth += d.step;
      if (d.step > 0) {
        if (open++ == 0)
          earliest_open = d.span();
      } else if (open == 0) {
        of_tokens.push_back(
            MakeFinding(FindingKind::kExtraClose, d.start(), d.offset + d.size, {}));
      } else {
        --open;
      }
      continue;
    }
    Label& l = p.labels[label];
    auto [defined, fresh] =
        first_line.emplace(std::string_view(l.name), l.name_span.start.line);
    if (!fresh)
      of_tokens.push_back(MakeFinding(FindingKind::kDuplicateLabel,
                                      l.name_span.start, l.name_span.end,
                                      {Show(l.name), std::to_string(defined->second)}));
    if (l.name == main_name_)
      of_tokens.push_back(MakeFinding(FindingKind::kLabelIsMain, l.name_span.start,
                                      l.name_span.end, {Show(l.name)}));
    if (!IsTopLevel(depth))
      of_tokens.push_back(MakeFinding(FindingKind::kNotTopLevel, l.name_span.start,
                                      l.name_span.end,
                                      {Show(l.name), std::to_string(depth)}));
    l.depth = depth;
    p.segments.back().end = l.keyword.start.offset;
    p.segments.push_back({l.name, static_cast<long>(label), l.keyword.start, 0});
    ++label;
  }
  p.segments.back().end = last_token_end_;

  // What only the whole program tells, in the order a reading tells it.
  if (open > 0)
    at_end.push_back(MakeFinding(FindingKind::kUnclosed, earliest_open.start,
                                 earliest_open.end, {Programs(open)}));
  at_end.insert(at_end.end(), end_findings_.begin(), end_findings_.end());
  for (const Jump& j : p.jumps) {
    if (j.name != main_name_ && first_line.count(std::string_view(j.name)) == 0) {
      at_end.push_back(MakeFinding(FindingKind::kUndefinedLabel, j.name_span.start,
                                   j.name_span.end, {Show(j.name)}));
      at_end.back().name = j.name;
    }
    if (too_many())
      return false;
  }
  std::stable_sort(at_end.begin(), at_end.end(),
                   [](const Finding& a, const Finding& b) {
                     return a.at.offset < b.at.offset;
                   });
  if (too_many())
    return false;
  p.findings = Merged(Merged(token_findings_, std::move(of_tokens)), std::move(at_end));
  return true;
}
