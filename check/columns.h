// Columns in each editor's unit. The model counts a column in bytes, 1
// plus the bytes between the last line feed and the token; an editor
// may count characters (VS Code, in UTF-16 code units) or the columns of
// its screen (Emacs, as GCC does by default).
#ifndef VELDOR_CHECK_COLUMNS_H_
#define VELDOR_CHECK_COLUMNS_H_

#include <string_view>
#include <vector>

#include "language/byte_source.h"
#include "language/token_reader.h"

enum class ColumnUnit {
  kByte,       // every byte one column, carriage returns included
  kCharacter,  // UTF-16 code units: 2 above U+FFFF; a broken sequence 1
  kDisplay,    // screen columns: tab stops of 8, wide 2, combining 0, a
               // control character 2 (^M), a byte not of UTF-8 4 (\351)
};

// The unit `name` names ("byte", "character", "display"), where it names
// one: false otherwise.
bool ColumnUnitNamed(std::string_view name, ColumnUnit* unit);

// Counts each position's column again in `unit`, reading `source` once
// more from its start: a pass over the bytes up to the last of them,
// whatever their number. False where the source could not be read
// again.
bool CountColumns(ByteSource* source, ColumnUnit unit,
                  std::vector<Position*> positions);

#endif  // VELDOR_CHECK_COLUMNS_H_
