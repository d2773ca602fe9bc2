// Columns counted again in characters or on the screen.
#include "check/columns.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// The length of a UTF-8 sequence its first byte `c` opens, 0 where it
// opens none.
std::size_t SequenceLength(unsigned c) {
  return c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2
       : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
}

// Whether `c` may stand at `i` (from 1) in the sequence `lead` opens: the
// second byte's range narrows for the forms that would be overlong,
// surrogates or too large.
bool Continues(unsigned lead, std::size_t i, unsigned c) {
  unsigned low = i == 1 && lead == 0xE0 ? 0xA0 : i == 1 && lead == 0xF0 ? 0x90 : 0x80;
  unsigned high = i == 1 && lead == 0xED ? 0x9F : i == 1 && lead == 0xF4 ? 0x8F : 0xBF;
  return c >= low && c <= high;
}

// The screen columns of the character `u`: 0 for a combining mark, 2 for
// a wide or fullwidth one, 1 otherwise.
std::uint64_t WidthOf(std::uint32_t u) {
  struct Range {
    std::uint32_t first, last;
  };
  static const Range kCombining[] = {
      {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A},
      {0x064B, 0x065F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
      {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}};
  static const Range kWide[] = {
      {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF},
      {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
      {0xFE30, 0xFE4F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F},
      {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}};
  for (const Range& r : kCombining) {
    if (u >= r.first && u <= r.last)
      return 0;
  }
  for (const Range& r : kWide) {
    if (u >= r.first && u <= r.last)
      return 2;
  }
  return 1;
}

// The column reached on one line, counted a byte at a time; a sequence
// still incomplete is held until it is whole or broken.
class LineColumns {
 public:
  explicit LineColumns(ColumnUnit unit) : unit_(unit) {}

  void Take(unsigned char c) {
    if (c == '\n') {
      *this = LineColumns(unit_);
      return;
    }
    pending_ += static_cast<char>(c);
    Settle(false);
  }

  // The column of the byte that comes next, which starts a token: what
  // is still pending is no character.
  std::uint64_t Column() {
    Settle(true);
    return columns_ + 1;
  }

 private:
  // Counts what is pending, up to a sequence still incomplete (all of it
  // where `whole`).
  void Settle(bool whole) {
    while (!pending_.empty()) {
      auto lead = static_cast<unsigned char>(pending_[0]);
      std::size_t length = SequenceLength(lead);
      std::size_t valid = length == 0 ? 0 : 1;
      while (valid > 0 && valid < length && valid < pending_.size() &&
             Continues(lead, valid, static_cast<unsigned char>(pending_[valid])))
        ++valid;
      if (length > 0 && valid == length) {
        Character(pending_.substr(0, length));
        pending_.erase(0, length);
      } else if (length > 0 && valid == pending_.size() && !whole) {
        return;  // may still become whole
      } else {
        // A broken sequence: as one replacement character, each of its
        // bytes on the screen.
        std::size_t broken = std::max<std::size_t>(valid, 1);
        Broken(broken);
        pending_.erase(0, broken);
      }
    }
  }

  void Character(const std::string& bytes) {
    std::uint32_t u = static_cast<unsigned char>(bytes[0]);
    if (bytes.size() > 1) {
      u &= 0x7F >> bytes.size();
      for (std::size_t i = 1; i < bytes.size(); ++i)
        u = (u << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    }
    if (unit_ == ColumnUnit::kCharacter) {
      columns_ += u > 0xFFFF ? 2 : 1;
    } else if (u == '\t') {
      columns_ = (columns_ / 8 + 1) * 8;
    } else if (u < 0x20 || u == 0x7F) {
      columns_ += 2;  // ^M
    } else if (u >= 0x80 && u < 0xA0) {
      columns_ += 4;  // \200
    } else {
      columns_ += WidthOf(u);
    }
  }

  void Broken(std::size_t bytes) {
    columns_ += unit_ == ColumnUnit::kCharacter ? 1 : 4 * bytes;
  }

  ColumnUnit unit_;
  std::uint64_t columns_ = 0;
  std::string pending_;
};

}  // namespace

bool ColumnUnitNamed(std::string_view name, ColumnUnit* unit) {
  if (name == "byte")
    *unit = ColumnUnit::kByte;
  else if (name == "character")
    *unit = ColumnUnit::kCharacter;
  else if (name == "display")
    *unit = ColumnUnit::kDisplay;
  else
    return false;
  return true;
}

bool CountColumns(ByteSource* source, ColumnUnit unit,
                  std::vector<Position*> positions) {
  if (unit == ColumnUnit::kByte || positions.empty())
    return true;
  if (!source->StartAgain())
    return false;
  std::stable_sort(positions.begin(), positions.end(),
                   [](const Position* a, const Position* b) {
                     return a->offset < b->offset;
                   });
  LineColumns line(unit);
  std::uint64_t offset = 0;
  auto next = positions.begin();
  char block[1 << 16];
  while (next != positions.end()) {
    long n = source->Read(block, sizeof block);
    for (long i = 0; i <= n && next != positions.end(); ++i) {
      while (next != positions.end() && (*next)->offset == offset) {
        (*next)->column = line.Column();
        ++next;
      }
      if (i == n)
        break;
      line.Take(static_cast<unsigned char>(block[i]));
      ++offset;
    }
    if (n <= 0)
      break;
  }
  return next == positions.end();
}
