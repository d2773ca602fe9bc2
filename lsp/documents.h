// The documents open in the editor: the text of each as the client last
// sent it, full or changed in place, and what the language reads in it.
// The text is the program as its UTF-8 bytes, exactly what the converter
// reads from a UTF-8 file; nothing is read from disk.
#ifndef VELDOR_LSP_DOCUMENTS_H_
#define VELDOR_LSP_DOCUMENTS_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "language/live_program.h"
#include "lsp/positions.h"

struct Document {
  std::string text;
  std::int64_t version = 0;
  LineIndex lines;
  // Where the last change started, on the text it left: the bytes
  // before it are as they were, so the next change's position may be
  // counted on from it.
  LineIndex::Place change_place;

  // The program model of `text` read with the main function name
  // `program_main`, made when first asked for, then followed through
  // the changes.
  std::unique_ptr<LiveProgram> program;
  std::string program_main;
  ReadStatus program_status = ReadStatus::kEnded;  // how its reading ended
};

// One change of a document: the range it replaces, when it has one (else
// the whole text), and the new text.
struct TextChange {
  bool whole = true;
  LinePosition start;
  LinePosition end;
  std::string text;
};

// Applies `change` to `document` with positions in `encoding`. A range
// whose end stands before its start replaces nothing at its start.
void ApplyChange(Document* document, const TextChange& change,
                 Encoding encoding);

// The most findings a document's diagnostics show: the first in the
// order of position. A program of a million mistakes would otherwise
// send them all at each keystroke.
constexpr std::size_t kMaxFindings = 1000;

// The most findings a document's model keeps, ten times as many as are
// shown. A model that keeps all it has is followed through edits; one of
// more is read whole at each change, and keeps only these, so that a
// program of a million mistakes never holds them all.
constexpr std::size_t kFindingsKept = 10 * kMaxFindings;

// The program model of `document` under `main_name`, read whole again
// only after a change of the name, of the whole text, or one the model
// cannot follow. Bytes in memory never fail
// to read; a token too long ends the reading, and the model then holds
// what was read before (program_status says so). It keeps kMaxFindings
// findings at most, their names shown as an editor shows them.
const Program& ProgramOf(Document* document, const std::string& main_name);

using Documents = std::map<std::string, Document>;

#endif  // VELDOR_LSP_DOCUMENTS_H_
