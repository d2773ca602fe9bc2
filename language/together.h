// Programs as they will live together: on the calculator every segment
// is a variable of one directory, so that a jump in one program reaches
// a segment another stores, and two programs that store one name replace
// each other's segment. The checker and the language server both judge
// several programs by this one rule.
#ifndef VELDOR_LANGUAGE_TOGETHER_H_
#define VELDOR_LANGUAGE_TOGETHER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "language/program.h"

// One program among several, as the rule sees it: its file as its
// findings name it, its main function name, and its model, read with its
// labels kept. The model is the caller's, and must outlive the rule's
// use of it.
struct ProgramAmong {
  std::string file;
  std::string main_name;
  const Program* program = nullptr;
};

// Where a program stores a segment: the program (its index among them),
// and the token that names it, or the start of the file for the main
// function's.
struct StoredAt {
  std::size_t program = 0;
  Position at;
  std::uint64_t end = 0;
  bool main_function = false;
};

// The segment names of several programs and where each stores them.
class SegmentsTogether {
 public:
  // The line, counted from 1, that a finding's text names for a place in
  // a program (its index among them).
  using LineOf = std::function<std::uint64_t(std::size_t, const Position&)>;

  // `show` writes a name or a file in a finding's text: Shown, as the
  // checker writes them, or ShownText, as an editor shows them.
  // `line_of`, where given, counts the lines of a segment-clash's text
  // (as an editor counts them); else they are the model's.
  explicit SegmentsTogether(std::vector<ProgramAmong> programs,
                            std::string (*show)(const std::string&) = Shown,
                            LineOf line_of = nullptr);

  // The first place, in the order of the programs, where a program other
  // than program `self` stores `name`; null where none does.
  const StoredAt* StoredElsewhere(const std::string& name,
                                  std::size_t self) const;

  // Takes out of `findings`, program `self`'s own, the jumps that another
  // program's segment resolves (its main function or a label), and adds
  // a segment-clash at each of its definitions of a segment name that
  // another program stores too, naming the first other file and line. A
  // main function's segment is defined at line 1, column 1 of its file.
  void Judge(std::size_t self, Findings* findings) const;

  const std::vector<ProgramAmong>& programs() const { return programs_; }

 private:
  std::vector<ProgramAmong> programs_;
  std::string (*show_)(const std::string&);
  LineOf line_of_;
  std::unordered_map<std::string, std::vector<StoredAt>> stored_;
};

#endif  // VELDOR_LANGUAGE_TOGETHER_H_
