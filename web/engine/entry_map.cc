// The page's way to tie each output line to its source: the converter's
// own pass and pieces run over the program in memory, noting for every
// line they write where it came from instead of writing it, so that the
// page never works the conversion out again for itself.
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "convert/failures.h"
#include "convert/output.h"
#include "convert/pass.h"
#include "language/byte_source.h"

namespace {

// The last call's answer, kept until the next call: the count of lines,
// then for each line in turn its kind, source start, name start, source
// end, size and segment, one 32-bit word each (a source offset or a size past 4 GiB
// never reaches the page, whose programs live in its memory).
std::vector<std::int32_t> answer;

// A failed allocation ends the run, and the instance with it, as a
// conversion's does.
[[noreturn]] void OutOfMemory() {
  std::exit(kOutOfMemory);
}

}  // namespace

// The origins of the lines of the output of the `size` bytes at `text`,
// the first segment stored under `main_name`: as the command writes them,
// up to where it would stop. Valid until the next call.
extern "C" const std::int32_t* veldor_convert_map(const char* text,
                                                  unsigned long size,
                                                  const char* main_name) {
  std::set_new_handler(OutOfMemory);
  MemorySource source(std::string_view(text, size));
  LineOrigins origins;
  NoteLineOrigins(&source, main_name, &origins);
  std::vector<std::int32_t> words;
  words.reserve(1 + 6 * origins.lines.size());
  words.push_back(static_cast<std::int32_t>(origins.lines.size()));
  for (const LineOrigin& line : origins.lines) {
    words.push_back(static_cast<std::int32_t>(line.kind));
    words.push_back(static_cast<std::int32_t>(line.from));
    words.push_back(static_cast<std::int32_t>(line.name));
    words.push_back(static_cast<std::int32_t>(line.to));
    words.push_back(static_cast<std::int32_t>(line.size));
    words.push_back(static_cast<std::int32_t>(line.segment));
  }
  answer.swap(words);
  return answer.data();
}
