// Positions as the protocol gives them: a line and a character in the
// line, where CR LF, LF and a lone CR each end a line (or, for a client
// that counts lines as most editors do, where a line feed alone ends
// one), and characters are counted in UTF-16 code units or, where the
// client offers it, in bytes of UTF-8. The language counts byte offsets; these turn one into the
// other, exactly, whatever tabs, CRs and characters the line holds.
#ifndef VELDOR_LSP_POSITIONS_H_
#define VELDOR_LSP_POSITIONS_H_

#include <cstdint>
#include <string_view>
#include <vector>

enum class Encoding { kUtf16, kUtf8 };

// What ends a line: CR LF, LF and a lone CR, as the protocol counts
// them; or a line feed alone, as most editors count them (every CR is
// then a character of its line, a lone one and one before a line feed
// alike).
enum class LineEnds { kProtocol, kLineFeed };

// The offset that stands for "no lone CR in the text".
inline constexpr std::uint64_t kNoLoneReturn = ~std::uint64_t{0};

struct LinePosition {
  std::uint64_t line = 0;
  std::uint64_t character = 0;
};

// Where each line of a text starts, made once for each version of it.
class LineIndex {
 public:
  LineIndex() : starts_{0} {}
  explicit LineIndex(std::string_view text,
                     LineEnds ends = LineEnds::kProtocol);

  std::uint64_t lines() const { return starts_.size(); }
  LineEnds ends() const { return ends_; }

  // The offset of the first CR that no LF follows, where the two ways of
  // counting lines part: kNoLoneReturn where there is none.
  std::uint64_t first_lone_return() const { return first_lone_return_; }

  // Follows a change of the text: the bytes [start, old_end) of the old
  // text replaced by `inserted` bytes, `text` being the new text. Only
  // the line starts the change can move are found again, those from
  // `start` to the end of the inserted bytes (a CR and an LF joined into
  // one line end or parted into two among them); those behind are
  // shifted.
  void Replace(std::string_view text, std::uint64_t start,
               std::uint64_t old_end, std::uint64_t inserted);

  // The offset of the first byte of `line` (which must be below lines()).
  std::uint64_t Start(std::uint64_t line) const { return starts_[line]; }

  // The offset right behind the last byte of `line` before its line end.
  std::uint64_t ContentEnd(std::string_view text, std::uint64_t line) const;

  // The line the byte at `offset` stands on.
  std::uint64_t LineOf(std::uint64_t offset) const;

  // The offset of `position`: a line past the last stands for the end of
  // the text, a character past the line's end for that end, and one inside
  // a character for its start, as the protocol asks.
  std::uint64_t OffsetOf(std::string_view text, LinePosition position,
                         Encoding encoding) const;

  // A place whose position is known: counting may go on from it.
  struct Place {
    bool known = false;
    std::uint64_t line = 0;
    std::uint64_t offset = 0;
    std::uint64_t units = 0;  // from the line's start to the offset
  };

  // The same, counting on from `place` where it stands on the line
  // before the position, and leaving in it the place of the offset
  // found: the many changes of one long line, each behind the last,
  // cost one pass over it. `place` must stand where it was left on this
  // text, or be unknown.
  std::uint64_t OffsetOf(std::string_view text, LinePosition position,
                         Encoding encoding, Place* place) const;

 private:
  std::vector<std::uint64_t> starts_;
  // Finds the first lone CR again after Replace.
  void NoteLoneReturns(std::string_view text, std::uint64_t start,
                       std::uint64_t old_end, std::uint64_t new_end);

  LineEnds ends_ = LineEnds::kProtocol;
  std::uint64_t first_lone_return_ = kNoLoneReturn;
};

// Offsets turned into positions, one after another: counting goes on
// from an earlier offset of the same line, so that the many positions of
// a long line cost one pass over it. Two places are kept, so that ranges
// (a start, then its end) of rising starts go on from both.
class PositionMapper {
 public:
  PositionMapper(std::string_view text, const LineIndex& lines,
                 Encoding encoding)
      : text_(text), lines_(lines), encoding_(encoding) {}

  LinePosition At(std::uint64_t offset);

 private:
  // An offset whose position is known.
  struct Place {
    bool known = false;
    std::uint64_t line = 0;
    std::uint64_t offset = 0;
    std::uint64_t units = 0;  // from the line's start to the offset
  };

  std::string_view text_;
  const LineIndex& lines_;
  Encoding encoding_;
  Place places_[2];
};

// The units of the bytes `text` in `encoding`: in UTF-16 one for each
// character, two for one outside the Basic Multilingual Plane; in UTF-8
// one for each byte.
std::uint64_t Units(std::string_view text, Encoding encoding);

// The positions of `offsets`, in their order, mapped in one pass over
// them sorted: each line is counted once from its start, however the
// offsets nest, where mapping them as they come could go back to a
// line's start for each.
std::vector<LinePosition> PositionsOf(std::string_view text,
                                      const LineIndex& lines,
                                      Encoding encoding,
                                      const std::vector<std::uint64_t>& offsets);

#endif  // VELDOR_LSP_POSITIONS_H_
