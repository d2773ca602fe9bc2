// The label conversion pass.
#ifndef VELDOR_CONVERT_PASS_H_
#define VELDOR_CONVERT_PASS_H_

#include <string>

#include "convert/failures.h"
#include "convert/output.h"
#include "language/token_reader.h"

// The warning for a label defined off the top level stands around the
// label's name. "definiton" is spelt so on purpose: it is the text that
// callers of the command match.
inline constexpr char kWarningBeforeName[] = "Warning!  Label definiton \"";
inline constexpr char kWarningAfterName[] = "\" not in top level!";

// Converts the rest of what `reader` reads to `out`: a label definition
// ("GLABEL" and a name) ends the segment stored under `segment_name` and
// starts one stored under the label; a jump ("GOTOGL" and a name) becomes
// a jump line; every other token is written as it stands. A label off the
// program's top level (nesting count not 1) is warned about on the
// console. Gives kConverted when no token remains, `segment_name` holding
// the last segment's name; else the failure that stopped it: a keyword
// with no name behind it, a failed read or write, a token too long.
// Where `out` keeps origins (their reader `reader`), each line is noted
// with the source it comes from, which the reader gives when it keeps
// positions.
Status ConvertLabels(TokenReader* reader, Output* out,
                     std::string* segment_name);

// Converts all of `source` as the command does, the first segment stored
// under `main_name`: the header, the pass and, where it ends well, the
// trailer, each line noted in `origins` in place of being written. Gives
// the pass's status; the lines are those written up to where it stopped.
Status NoteLineOrigins(ByteSource* source, const std::string& main_name,
                       LineOrigins* origins);

#endif  // VELDOR_CONVERT_PASS_H_
