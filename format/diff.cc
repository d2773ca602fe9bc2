// The diff: each change marks the lines it touches on both sides (the
// line it ends on too, which an insertion at a line's start changes); lines
// no change touches are the same on both, in the same order, so that
// runs of marked lines, trimmed of the lines they share at either end,
// are the hunks' removals and additions.
#include "format/diff.h"

#include <algorithm>

namespace {

constexpr std::size_t kContext = 3;

// Where each line of `text` starts; a last line without a line end
// counts, an empty one behind the last line end does not.
std::vector<std::size_t> LineStarts(const std::string& text) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < text.size();) {
    starts.push_back(at);
    std::size_t lf = text.find('\n', at);
    at = lf == std::string::npos ? text.size() : lf + 1;
  }
  return starts;
}

// The lines of one side, and the line a byte offset is on.
struct Lines {
  explicit Lines(const std::string& t) : text(t), starts(LineStarts(t)) {}
  std::size_t Count() const { return starts.size(); }
  std::size_t LineOf(std::size_t offset) const {
    auto it = std::upper_bound(starts.begin(), starts.end(), offset);
    return it == starts.begin() ? 0 : static_cast<std::size_t>(it - starts.begin()) - 1;
  }
  std::string Line(std::size_t n) const {
    std::size_t end = n + 1 < starts.size() ? starts[n + 1] : text.size();
    return text.substr(starts[n], end - starts[n]);
  }
  const std::string& text;
  std::vector<std::size_t> starts;
};

// A run of lines that differ: old lines [old_first, old_end), new lines
// [new_first, new_end).
struct Region {
  std::size_t old_first, old_end, new_first, new_end;
};

// The lines from `first` to `end` of `lines`, each behind `mark`.
void Append(std::string* out, char mark, const Lines& lines, std::size_t first,
            std::size_t end) {
  for (std::size_t n = first; n < end; ++n) {
    std::string line = lines.Line(n);
    out->push_back(mark);
    *out += line;
    if (line.empty() || line.back() != '\n')
      *out += "\n\\ No newline at end of file\n";
  }
}

// A hunk's range as its header gives it: the first line (the one before,
// where it holds none) and the count.
std::string Range(std::size_t first, std::size_t count) {
  std::size_t shown = count == 0 ? first : first + 1;
  return std::to_string(shown) + (count == 1 ? "" : "," + std::to_string(count));
}

}  // namespace

std::string UnifiedDiff(const std::string& name, const std::string& before,
                        const std::string& after,
                        const std::vector<TextChange>& changes) {
  const Lines old_lines(before);
  const Lines new_lines(after);
  // The lines each change touches, merged where they share lines.
  std::vector<Region> regions;
  for (const TextChange& c : changes) {
    Region r;
    r.old_first = old_lines.LineOf(c.old_at);
    r.old_end = old_lines.LineOf(c.old_at + c.old_size) + 1;
    r.new_first = new_lines.LineOf(c.new_at);
    r.new_end = new_lines.LineOf(c.new_at + c.new_size) + 1;
    r.old_end = std::min(r.old_end, old_lines.Count());
    r.new_end = std::min(r.new_end, new_lines.Count());
    if (!regions.empty() && r.old_first < regions.back().old_end) {  // shared lines
      regions.back().old_end = std::max(regions.back().old_end, r.old_end);
      regions.back().new_end = std::max(regions.back().new_end, r.new_end);
    } else {
      regions.push_back(r);
    }
  }
  // Each region trimmed of the lines its two sides share at either end.
  std::vector<Region> trimmed;
  for (Region r : regions) {
    while (r.old_first < r.old_end && r.new_first < r.new_end &&
           old_lines.Line(r.old_first) == new_lines.Line(r.new_first)) {
      ++r.old_first;
      ++r.new_first;
    }
    while (r.old_first < r.old_end && r.new_first < r.new_end &&
           old_lines.Line(r.old_end - 1) == new_lines.Line(r.new_end - 1)) {
      --r.old_end;
      --r.new_end;
    }
    if (r.old_first < r.old_end || r.new_first < r.new_end)
      trimmed.push_back(r);
  }
  if (trimmed.empty())
    return "";
  std::string out = "--- " + name + ".orig\n+++ " + name + "\n";
  for (std::size_t i = 0; i < trimmed.size();) {
    // The regions of one hunk: those whose context would touch.
    std::size_t j = i;
    while (j + 1 < trimmed.size() &&
           trimmed[j + 1].old_first - trimmed[j].old_end <= 2 * kContext)
      ++j;
    std::size_t lead = std::min(kContext, trimmed[i].old_first);
    std::size_t old_first = trimmed[i].old_first - lead;
    std::size_t new_first = trimmed[i].new_first - lead;
    std::size_t trail =
        std::min(kContext, old_lines.Count() - trimmed[j].old_end);
    std::size_t old_end = trimmed[j].old_end + trail;
    std::size_t new_end = trimmed[j].new_end + trail;
    out += "@@ -" + Range(old_first, old_end - old_first) + " +" +
           Range(new_first, new_end - new_first) + " @@\n";
    std::size_t at = old_first;
    for (std::size_t k = i; k <= j; ++k) {
      Append(&out, ' ', old_lines, at, trimmed[k].old_first);
      Append(&out, '-', old_lines, trimmed[k].old_first, trimmed[k].old_end);
      Append(&out, '+', new_lines, trimmed[k].new_first, trimmed[k].new_end);
      at = trimmed[k].old_end;
    }
    Append(&out, ' ', old_lines, at, old_end);
    i = j + 1;
  }
  return out;
}
