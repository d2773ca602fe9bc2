// Open documents and their changes.
#include "lsp/documents.h"

#include <algorithm>

#include "language/byte_source.h"

void ApplyChange(Document* document, const TextChange& change,
                 Encoding encoding) {
  std::string& text = document->text;
  if (change.whole) {
    text = change.text;
    document->lines = LineIndex(text);
  } else {
    std::uint64_t start = document->lines.OffsetOf(text, change.start, encoding);
    std::uint64_t end = document->lines.OffsetOf(text, change.end, encoding);
    end = std::max(start, end);
    // Growing past the room held takes an eighth more, not twice the
    // text, as the string would: a long program typed into holds little
    // beyond its size.
    std::size_t size = text.size() - static_cast<std::size_t>(end - start) +
                       change.text.size();
    if (size > text.capacity())
      text.reserve(size + size / 8);
    text.replace(static_cast<std::size_t>(start),
                 static_cast<std::size_t>(end - start), change.text);
    // The next change's positions stand on this text: its lines are
    // found again around the change alone.
    document->lines.Replace(text, start, end, change.text.size());
  }
  document->program.reset();
}

const Program& ProgramOf(Document* document, const std::string& main_name) {
  if (!document->program || document->program_main != main_name) {
    auto program = std::make_unique<Program>();
    MemorySource source(document->text);
    document->program_status =
        ReadProgram(&source, main_name, ModelDetail::kWhole, program.get());
    // The model is kept as long as the text: what its vectors hold is
    // what it needs.
    program->labels.shrink_to_fit();
    program->jumps.shrink_to_fit();
    program->delimiters.shrink_to_fit();
    program->segments.shrink_to_fit();
    program->findings.shrink_to_fit();
    document->program = std::move(program);
    document->program_main = main_name;
  }
  return *document->program;
}
