// A unified diff of a file and its formatted text, as `diff -u` prints
// one, made from where the formatter changed the text.
#ifndef VELDOR_FORMAT_DIFF_H_
#define VELDOR_FORMAT_DIFF_H_

#include <cstddef>
#include <string>
#include <vector>

// The bytes from `old_at` (`old_size` of them) of the old text became
// those from `new_at` (`new_size`) of the new; in order, apart.
struct TextChange {
  std::size_t old_at;
  std::size_t old_size;
  std::size_t new_at;
  std::size_t new_size;
};

// The diff of `before` and `after`, which differ by `changes`, headed
// "--- NAME.orig" and "+++ NAME", with three lines of context; empty
// where there is no change.
std::string UnifiedDiff(const std::string& name, const std::string& before,
                        const std::string& after,
                        const std::vector<TextChange>& changes);

#endif  // VELDOR_FORMAT_DIFF_H_
