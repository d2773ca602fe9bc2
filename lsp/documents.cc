// Open documents and their changes.
#include "lsp/documents.h"

#include <algorithm>

#include "language/byte_source.h"

void ApplyChange(Document* document, const TextChange& change,
                 Encoding encoding) {
  std::string& text = document->text;
  if (change.whole) {
    text = change.text;
    document->lines = LineIndex(text, document->lines.ends());
    document->program.reset();
    document->change_place = LineIndex::Place();
  } else {
    LineIndex::Place at_start = document->change_place;
    std::uint64_t start =
        document->lines.OffsetOf(text, change.start, encoding, &at_start);
    LineIndex::Place at_end = at_start;
    std::uint64_t end = document->lines.OffsetOf(text, change.end, encoding, &at_end);
    end = std::max(start, end);
    // The bytes before the start stay as they are.
    document->change_place = at_start;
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
    // The model reads again around the change alone, where it can.
    if (document->program &&
        !document->program->Edit(text, start, end, change.text.size()))
      document->program.reset();
  }
}

const Program& ProgramOf(Document* document, const std::string& main_name) {
  if (!document->program || document->program_main != main_name) {
    auto program = std::make_unique<LiveProgram>();
    ModelOptions options;
    options.max_findings = kFindingsKept;
    options.utf8_names = true;
    document->program_status =
        program->Read(document->text, main_name, options);
    document->program = std::move(program);
    document->program_main = main_name;
  }
  return document->program->program();
}
