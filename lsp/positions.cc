// Byte offsets and the protocol's positions.
#include "lsp/positions.h"

#include <algorithm>
#include <cstring>

namespace {

// Whether `c` continues a character of UTF-8 (10xxxxxx), rather than
// beginning one.
bool Continues(unsigned char c) { return (c & 0xC0) == 0x80; }

// The UTF-16 units of the character that begins with `c`: two for a
// four-byte sequence, one for any other (a stray byte counts as one
// character, as a decoder replaces it).
std::uint64_t UnitsOfLead(unsigned char c) { return c >= 0xF0 ? 2 : 1; }

// Whether a line starts at `at` of `text`: behind an LF, or, as the
// protocol counts lines, behind a CR that no LF follows.
bool StartsLine(std::string_view text, std::uint64_t at, LineEnds ends) {
  if (at == 0 || at > text.size())
    return false;
  char before = text[at - 1];
  if (before == '\n')
    return true;
  return ends == LineEnds::kProtocol && before == '\r' &&
         (at == text.size() || text[at] != '\n');
}

// Whether the byte at `at` of `text` is a CR that no LF follows.
bool IsLoneReturn(std::string_view text, std::uint64_t at) {
  return text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n');
}

// The first CR of `text` from `from` up to `to` (at most) that no LF
// follows, or kNoLoneReturn.
std::uint64_t FirstLoneReturn(std::string_view text, std::uint64_t from,
                              std::uint64_t to) {
  to = std::min<std::uint64_t>(to, text.size());
  for (std::uint64_t at = from; at < to; ++at) {
    const void* cr = std::memchr(text.data() + at, '\r', to - at);
    if (cr == nullptr)
      break;
    at = static_cast<std::uint64_t>(static_cast<const char*>(cr) - text.data());
    if (IsLoneReturn(text, at))
      return at;
  }
  return kNoLoneReturn;
}

}  // namespace

LineIndex::LineIndex(std::string_view text, LineEnds ends)
    : starts_{0}, ends_(ends) {
  // Two searches for the two line-end bytes, each a fast scan, rather
  // than a test of every byte.
  const char* begin = text.data();
  const char* end = begin + text.size();
  const char* lf = static_cast<const char*>(std::memchr(begin, '\n', text.size()));
  const char* cr = static_cast<const char*>(std::memchr(begin, '\r', text.size()));
  while (lf != nullptr || cr != nullptr) {
    const char* at;
    if (cr != nullptr && (lf == nullptr || cr < lf)) {
      at = cr + 1;
      if (at < end && *at == '\n') {  // CR LF, one line end
        ++at;
      } else if (first_lone_return_ == kNoLoneReturn) {
        first_lone_return_ = static_cast<std::uint64_t>(cr - begin);
      }
      // Counted by line feeds alone, a CR ends no line: CR LF ends its
      // line at the LF.
      if (ends == LineEnds::kLineFeed) {
        cr = static_cast<const char*>(std::memchr(at, '\r', end - at));
        continue;
      }
    } else {
      at = lf + 1;
    }
    starts_.push_back(static_cast<std::uint64_t>(at - begin));
    if (lf != nullptr && lf < at)
      lf = static_cast<const char*>(std::memchr(at, '\n', end - at));
    if (cr != nullptr && cr < at)
      cr = static_cast<const char*>(std::memchr(at, '\r', end - at));
  }
  starts_.shrink_to_fit();  // kept as long as the text
}

void LineIndex::Replace(std::string_view text, std::uint64_t start,
                        std::uint64_t old_end, std::uint64_t inserted) {
  // The old starts from `start` to `old_end` go; those behind shift by
  // the change in size.
  auto first = std::lower_bound(starts_.begin() + 1, starts_.end(), start);
  auto last = std::upper_bound(first, starts_.end(), old_end);
  std::uint64_t new_end = start + inserted;
  for (auto it = last; it != starts_.end(); ++it)
    *it = *it - old_end + new_end;
  std::vector<std::uint64_t> found;
  for (std::uint64_t at = std::max<std::uint64_t>(start, 1); at <= new_end;
       ++at) {
    if (StartsLine(text, at, ends_))
      found.push_back(at);
  }
  // Written over the old ones in place where they are as many, as a
  // keystroke's are.
  std::size_t old_count = static_cast<std::size_t>(last - first);
  std::size_t common = std::min(old_count, found.size());
  std::copy(found.begin(), found.begin() + common, first);
  if (found.size() > old_count)
    starts_.insert(first + common, found.begin() + common, found.end());
  else
    starts_.erase(first + common, last);
  NoteLoneReturns(text, start, old_end, new_end);
}

void LineIndex::NoteLoneReturns(std::string_view text, std::uint64_t start,
                                std::uint64_t old_end, std::uint64_t new_end) {
  // A CR is lone by the byte behind it: one before the byte ahead of the
  // change stays as it was.
  std::uint64_t from = start > 0 ? start - 1 : 0;
  std::uint64_t first = first_lone_return_;
  if (first != kNoLoneReturn && first < from)
    return;
  // In the bytes the change touched, or the first behind them: the old
  // one moved, or, where the change took it away, any one of the rest.
  first_lone_return_ = FirstLoneReturn(text, from, new_end + 1);
  if (first_lone_return_ != kNoLoneReturn || first == kNoLoneReturn)
    return;
  if (first > old_end)
    first_lone_return_ = first - old_end + new_end;
  else
    first_lone_return_ = FirstLoneReturn(text, new_end + 1, text.size());
}

std::uint64_t LineIndex::ContentEnd(std::string_view text,
                                    std::uint64_t line) const {
  if (line + 1 >= starts_.size())
    return text.size();
  std::uint64_t next = starts_[line + 1];
  // Counted by line feeds alone, the CR of a CR LF is a character of its
  // line, as an editor that shows it (a file of mixed line ends) counts
  // it; one that does not never places a position behind it.
  if (ends_ == LineEnds::kProtocol && next >= 2 && text[next - 1] == '\n' &&
      text[next - 2] == '\r')
    return next - 2;
  return next - 1;
}

std::uint64_t LineIndex::LineOf(std::uint64_t offset) const {
  return static_cast<std::uint64_t>(
      std::upper_bound(starts_.begin(), starts_.end(), offset) -
      starts_.begin() - 1);
}

std::uint64_t LineIndex::OffsetOf(std::string_view text, LinePosition position,
                                  Encoding encoding) const {
  Place none;
  return OffsetOf(text, position, encoding, &none);
}

std::uint64_t LineIndex::OffsetOf(std::string_view text, LinePosition position,
                                  Encoding encoding, Place* place) const {
  if (position.line >= starts_.size())
    return text.size();
  std::uint64_t at = starts_[position.line];
  std::uint64_t end = ContentEnd(text, position.line);
  if (encoding == Encoding::kUtf8) {
    at += std::min(position.character, end - at);
    while (at > starts_[position.line] && at < end &&
           Continues(static_cast<unsigned char>(text[at])))
      --at;
    return at;
  }
  std::uint64_t units = 0;
  // A change that joined a CR to an LF moves the start of the place's
  // line behind it: the place is then of no use.
  if (place->known && place->line == position.line &&
      place->offset >= starts_[position.line] && place->offset <= end &&
      place->units <= position.character) {
    at = place->offset;
    units = place->units;
  }
  while (at < end) {
    std::uint64_t next = units + UnitsOfLead(static_cast<unsigned char>(text[at]));
    if (next > position.character)
      break;
    units = next;
    ++at;
    while (at < end && Continues(static_cast<unsigned char>(text[at])))
      ++at;
  }
  *place = {true, position.line, at, units};
  return at;
}

std::uint64_t Units(std::string_view text, Encoding encoding) {
  if (encoding == Encoding::kUtf8)
    return text.size();
  std::uint64_t units = 0;
  for (char c : text) {
    unsigned char b = static_cast<unsigned char>(c);
    if (!Continues(b))
      units += UnitsOfLead(b);
  }
  return units;
}

LinePosition PositionMapper::At(std::uint64_t offset) {
  offset = std::min<std::uint64_t>(offset, text_.size());
  std::uint64_t line = lines_.LineOf(offset);
  // The known place nearest before the offset on its line; else the one
  // further back is started again at the line's start.
  Place* from = nullptr;
  for (Place& place : places_) {
    if (place.known && place.line == line && place.offset <= offset &&
        (from == nullptr || place.offset > from->offset))
      from = &place;
  }
  if (from == nullptr) {
    from = places_[0].offset <= places_[1].offset ? &places_[0] : &places_[1];
    *from = {true, line, lines_.Start(line), 0};
  }
  from->units += Units(text_.substr(from->offset, offset - from->offset),
                       encoding_);
  from->offset = offset;
  return {line, from->units};
}

std::vector<LinePosition> PositionsOf(std::string_view text,
                                      const LineIndex& lines,
                                      Encoding encoding,
                                      const std::vector<std::uint64_t>& offsets) {
  std::vector<std::size_t> order(offsets.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return offsets[a] < offsets[b];
  });
  PositionMapper mapper(text, lines, encoding);
  std::vector<LinePosition> positions(offsets.size());
  for (std::size_t i : order)
    positions[i] = mapper.At(offsets[i]);
  return positions;
}
