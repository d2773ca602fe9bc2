// The formatter: the token reader walks the input, keeping positions and
// handing out comments; a copy of the bytes it read stands beside it, so
// that every token is copied out as it stood and only the whitespace
// between tokens is made anew.
#include "format/layout.h"

#include <cstddef>
#include <string>
#include <vector>

#include "language/keyword.h"

namespace {

// The source as the reader reads it, every byte it gave kept from the
// first not yet formatted on. Bytes the reader gives back (those behind
// a Ctrl-Z) stay kept: they are copied out as they stand.
class KeptSource : public ByteSource {
 public:
  explicit KeptSource(ByteSource* source) : source_(source) {}
  long Read(char* buf, std::size_t size) override {
    return Keep(buf, source_->Read(buf, size));
  }
  long ReadWithin(char* buf, std::size_t size, int milliseconds) override {
    return Keep(buf, source_->ReadWithin(buf, size, milliseconds));
  }
  void GiveBack(std::size_t) override {}
  bool CanReadAgain() override { return false; }
  bool StartAgain() override { return false; }

  // The kept bytes from offset `from` to `to`.
  std::string_view Bytes(std::uint64_t from, std::uint64_t to) const {
    return std::string_view(kept_).substr(
        static_cast<std::size_t>(from - first_),
        static_cast<std::size_t>(to - from));
  }
  // The offset behind the last byte read.
  std::uint64_t End() const { return first_ + kept_.size(); }
  // Forgets the bytes before offset `at`, a block's worth at a time.
  void Forget(std::uint64_t at) {
    if (at - first_ >= (std::size_t{1} << 16)) {
      kept_.erase(0, static_cast<std::size_t>(at - first_));
      first_ = at;
    }
  }
  // Reads the rest of the source into the kept bytes, a block at a time
  // for `each` to take. False on a failed read.
  template <typename Each>
  bool ReadRest(Each each) {
    char buf[1 << 16];
    for (;;) {
      long n = source_->Read(buf, sizeof buf);
      if (n < 0)
        return false;
      if (n == 0)
        return true;
      each(End(), std::string_view(buf, static_cast<std::size_t>(n)));
      first_ += static_cast<std::uint64_t>(n);
    }
  }

 private:
  long Keep(const char* buf, long n) {
    if (n > 0)
      kept_.append(buf, static_cast<std::size_t>(n));
    return n;
  }
  ByteSource* source_;
  std::string kept_;
  std::uint64_t first_ = 0;  // the offset of kept_'s first byte
};

// What a token does to the nesting.
enum class Word {
  kNone,
  kOpenProgram,   // \<<
  kCloseProgram,  // \>>
  kOpenList,      // {
  kCloseList,     // }
  kOpenIf,        // IF, IFERR
  kOpenCase,      // CASE
  kOpenDo,        // DO
  kOpenWhile,     // WHILE
  kOpenLoop,      // FOR, START
  kThen,
  kElse,
  kEnd,
  kUntil,
  kRepeat,
  kNext,  // NEXT, STEP
};

// The word `token` is: delimiters as the converter matches them, the
// structure words as whole tokens in capitals, as the calculator reads
// them.
Word WordOf(std::string_view token) {
  int step = DelimiterStep(token);
  if (step != 0)
    return step > 0 ? Word::kOpenProgram : Word::kCloseProgram;
  static const struct {
    const char* text;
    Word word;
  } kWords[] = {
      {"{", Word::kOpenList},    {"}", Word::kCloseList},
      {"IF", Word::kOpenIf},     {"IFERR", Word::kOpenIf},
      {"CASE", Word::kOpenCase}, {"DO", Word::kOpenDo},
      {"WHILE", Word::kOpenWhile}, {"FOR", Word::kOpenLoop},
      {"START", Word::kOpenLoop}, {"THEN", Word::kThen},
      {"ELSE", Word::kElse},     {"END", Word::kEnd},
      {"UNTIL", Word::kUntil},   {"REPEAT", Word::kRepeat},
      {"NEXT", Word::kNext},     {"STEP", Word::kNext},
  };
  if (token.size() > 6)
    return Word::kNone;
  for (const auto& w : kWords) {
    if (token == w.text)
      return w.word;
  }
  return Word::kNone;
}

// What stays open: a program, a list, or a structure of the language.
enum class Frame : unsigned char {
  kProgram,
  kList,
  kIf,      // IF or IFERR to its END
  kCase,    // CASE to its END
  kClause,  // a THEN of a CASE to its END
  kDo,
  kWhile,
  kLoop,
};

// The most frames held one by one; deeper ones are only counted, so that
// memory stays bounded whatever the nesting.
constexpr std::size_t kMaxFrames = 4096;

// The nesting at a point of the program.
class Nesting {
 public:
  int Depth() const {
    return static_cast<int>(frames_.size() + uncounted_);
  }

  // The level a line that begins with `word` stands at.
  int LevelOf(Word word) const {
    int depth = Depth();
    if (uncounted_ > 0)
      return depth;
    switch (word) {
      case Word::kCloseProgram:
        return Unwound(Frame::kProgram, true, depth);
      case Word::kCloseList:
        return Unwound(Frame::kList, false, depth);
      case Word::kThen:
      case Word::kElse:
        return Top(Frame::kIf) ? depth - 1 : depth;
      case Word::kEnd:
        return ClosedByEnd() ? depth - 1 : depth;
      case Word::kUntil:
        return Top(Frame::kDo) ? depth - 1 : depth;
      case Word::kRepeat:
        return Top(Frame::kWhile) ? depth - 1 : depth;
      case Word::kNext:
        return Top(Frame::kLoop) ? depth - 1 : depth;
      default:
        return depth;
    }
  }

  // Takes the step `word` makes.
  void Take(Word word) {
    switch (word) {
      case Word::kOpenProgram: return Push(Frame::kProgram);
      case Word::kOpenList: return Push(Frame::kList);
      case Word::kOpenIf: return Push(Frame::kIf);
      case Word::kOpenCase: return Push(Frame::kCase);
      case Word::kOpenDo: return Push(Frame::kDo);
      case Word::kOpenWhile: return Push(Frame::kWhile);
      case Word::kOpenLoop: return Push(Frame::kLoop);
      case Word::kThen:
        if (Top(Frame::kCase))
          Push(Frame::kClause);
        return;
      case Word::kCloseProgram:
        if (uncounted_ > 0)
          --uncounted_;
        else
          frames_.resize(static_cast<std::size_t>(
              Unwound(Frame::kProgram, true, Depth())));
        return;
      case Word::kCloseList:
        if (uncounted_ > 0)
          --uncounted_;
        else
          frames_.resize(static_cast<std::size_t>(
              Unwound(Frame::kList, false, Depth())));
        return;
      case Word::kEnd:
        if (uncounted_ > 0)
          --uncounted_;
        else if (ClosedByEnd())
          frames_.pop_back();
        return;
      case Word::kNext:
        if (uncounted_ > 0)
          --uncounted_;
        else if (Top(Frame::kLoop))
          frames_.pop_back();
        return;
      default:
        return;
    }
  }

 private:
  bool Top(Frame frame) const {
    return !frames_.empty() && frames_.back() == frame;
  }
  bool ClosedByEnd() const {
    return Top(Frame::kIf) || Top(Frame::kCase) || Top(Frame::kClause) ||
           Top(Frame::kDo) || Top(Frame::kWhile);
  }
  // The depth once the innermost `frame` and all inside it are closed:
  // a program's close closes whatever is open inside it, a list's only
  // within its program. `depth` where there is no such frame to close.
  int Unwound(Frame frame, bool through_programs, int depth) const {
    for (std::size_t i = frames_.size(); i-- > 0;) {
      if (frames_[i] == frame)
        return static_cast<int>(i);
      if (!through_programs && frames_[i] == Frame::kProgram)
        break;
    }
    return depth;
  }
  void Push(Frame frame) {
    if (frames_.size() < kMaxFrames && uncounted_ == 0)
      frames_.push_back(frame);
    else
      ++uncounted_;
  }

  std::vector<Frame> frames_;
  std::uint64_t uncounted_ = 0;  // frames opened beyond kMaxFrames
};

// What follows a stretch of whitespace.
enum class Next { kToken, kComment, kTail, kEnd };

// Whether the whitespace `s`, which stands before a line feed where
// `before_line_feed`, holds a carriage return that is not the first half
// of a CR LF.
bool HoldsLoneReturn(std::string_view s, bool before_line_feed) {
  std::size_t cr = s.find('\r');
  if (cr == std::string_view::npos)
    return false;
  if (before_line_feed && cr + 1 == s.size())
    return false;
  return true;
}

// Whether the whitespace `s` before a line feed ends with the carriage
// return of a CR LF.
bool EndsWithReturn(std::string_view s) {
  return !s.empty() && s.back() == '\r';
}

// The layout of one input, piece by piece.
class Layout {
 public:
  Layout(const Indentation& indentation, LayoutSink* sink, KeptSource* kept)
      : sink_(sink), kept_(kept), indentation_(indentation) {}

  // Lays out the whitespace before the item from `start` to `end` and
  // the item itself: a comment, or the token `token`.
  void Item(std::uint64_t start, std::uint64_t end, bool comment,
            std::string_view token) {
    Word word = Word::kNone;
    bool label = false;
    if (!comment) {
      if (name_expected_) {
        name_expected_ = false;
      } else {
        Keyword keyword = KeywordOf(token);
        if (keyword != Keyword::kNone) {
          name_expected_ = true;
          label = keyword == Keyword::kLabel;
        } else {
          word = WordOf(token);
        }
      }
    }
    int level = nesting_.LevelOf(word);
    if (label)
      level = level > 0 ? level - 1 : 0;
    Whitespace(start, comment ? Next::kComment : Next::kToken, level);
    Keep(start, end);
    nesting_.Take(word);
  }

  // Lays out the whitespace before the Ctrl-Z at `at`, and keeps it and
  // every byte behind it, the rest of the source included. False on a
  // failed read.
  bool Tail(std::uint64_t at) {
    Whitespace(at, Next::kTail, 0);
    Keep(at, kept_->End());
    return kept_->ReadRest([this](std::uint64_t offset, std::string_view b) {
      sink_->Piece(offset, b, b);
    });
  }

  // Lays out the whitespace at the end of the input.
  void End() { Whitespace(kept_->End(), Next::kEnd, 0); }

  // Keeps the rest of the input as it stands: what a string left open
  // holds to the end (carriage returns included), to which nothing may
  // be added.
  void Rest() { Keep(done_, kept_->End()); }

  int Depth() const { return nesting_.Depth(); }

 private:
  // Hands out the input's bytes from `start` to `end` as they stand.
  void Keep(std::uint64_t start, std::uint64_t end) {
    if (end > start) {
      std::string_view bytes = kept_->Bytes(start, end);
      sink_->Piece(start, bytes, bytes);
    }
    done_ = end;
    kept_->Forget(done_);
  }

  // The indentation of a line at `level`.
  void Indent(int level) { out_ += IndentationOf(level, indentation_); }

  // Notes the first line end of the input, which one added at its end
  // copies.
  void NoteLineEnd(bool with_return) {
    if (!line_end_seen_) {
      line_end_seen_ = true;
      line_end_ = with_return ? "\r\n" : "\n";
    }
  }

  // Lays out the whitespace from where the last item ended to `to`, where
  // `next` follows: a token or a comment whose line stands at `level`,
  // the Ctrl-Z, or the end of the input.
  void Whitespace(std::uint64_t to, Next next, int level) {
    std::string_view gap = kept_->Bytes(done_, to);
    out_.clear();
    const bool first = !started_;
    started_ = true;
    std::size_t lf = gap.find('\n');
    if (lf == std::string_view::npos) {
      // The item stands on the line of the one before it.
      const bool lone = HoldsLoneReturn(gap, false);
      if (lone)
        out_ = gap;
      else if (first && next != Next::kEnd && next != Next::kTail)
        Indent(level);
      else if (!first && !gap.empty() &&
               (next == Next::kToken || next == Next::kComment ||
                next == Next::kTail))
        out_ = " ";
      // A lone carriage return at the end is left last: a line end
      // behind it would make it half of one.
      if (next == Next::kEnd && !first && !lone)
        out_ += line_end_;
      Hand(to, gap);
      return;
    }
    // The rest of the line before, then each line that holds nothing,
    // then the start of the item's line.
    std::size_t from = 0;
    bool blank_kept = false;
    for (bool line_before = !first; lf != std::string_view::npos;
         line_before = false) {
      std::string_view line = gap.substr(from, lf - from);
      bool with_return = EndsWithReturn(line);
      NoteLineEnd(with_return);
      if (HoldsLoneReturn(line, true)) {
        out_.append(line.data(), line.size()).push_back('\n');
        blank_kept = false;
      } else if (line_before) {
        out_ += with_return ? "\r\n" : "\n";
      } else if (!blank_kept && !first && next != Next::kEnd) {
        out_ += with_return ? "\r\n" : "\n";
        blank_kept = true;
      }
      from = lf + 1;
      lf = gap.find('\n', from);
    }
    std::string_view last = gap.substr(from);
    if (HoldsLoneReturn(last, false)) {
      out_.append(last.data(), last.size());
    } else if (next == Next::kToken || next == Next::kComment) {
      Indent(level);
    }
    Hand(to, gap);
  }

  // Hands out the whitespace `gap`, which ends at `to`, as out_ holds it.
  void Hand(std::uint64_t to, std::string_view gap) {
    if (!gap.empty() || !out_.empty())
      sink_->Piece(done_, gap, out_);
    done_ = to;
  }

  LayoutSink* sink_;
  KeptSource* kept_;
  const Indentation indentation_;
  std::string out_;   // the whitespace being made
  Nesting nesting_;
  std::uint64_t done_ = 0;   // the input laid out so far
  bool started_ = false;     // whether any whitespace was laid out
  bool name_expected_ = false;  // the next token names a label
  bool line_end_seen_ = false;
  std::string line_end_ = "\n";  // the input's first line end
};

}  // namespace

std::string IndentationOf(int level, const Indentation& indentation) {
  if (level > kMaxIndentLevels)
    level = kMaxIndentLevels;
  if (level < 0)
    level = 0;
  std::size_t unit =
      indentation.tabs ? 1 : static_cast<std::size_t>(indentation.width);
  return std::string(unit * static_cast<std::size_t>(level),
                     indentation.tabs ? '\t' : ' ');
}

ReadStatus FormatProgram(ByteSource* source, const Indentation& indentation,
                         LayoutSink* sink, LayoutEnd* end) {
  KeptSource kept(source);
  ReaderOptions options;
  options.keep_positions = true;
  options.deliver_comments = true;
  TokenReader reader(&kept, options);
  Layout layout(indentation, sink, &kept);
  while (reader.Next())
    layout.Item(reader.start().offset, reader.end_offset(),
                reader.IsComment(), reader.token());
  ReadStatus status = reader.status();
  if (status != ReadStatus::kEnded)
    return status;
  if (reader.EndedAtCtrlZ()) {
    if (end != nullptr)
      end->depth = layout.Depth();
    if (!layout.Tail(reader.CtrlZPosition().offset))
      return ReadStatus::kReadFailed;
  } else if (reader.EndedInsideString()) {
    layout.Rest();
  } else {
    layout.End();
  }
  if (end != nullptr) {
    end->depth = layout.Depth();
    end->in_string = reader.EndedInsideString();
  }
  return ReadStatus::kEnded;
}

std::string FormatText(std::string_view text, const Indentation& indentation) {
  struct TextSink : LayoutSink {
    std::string text;
    void Piece(std::uint64_t, std::string_view, std::string_view after) override {
      text += after;
    }
  } sink;
  MemorySource source(text);
  if (FormatProgram(&source, indentation, &sink) != ReadStatus::kEnded)
    return std::string(text);
  return sink.text;
}
