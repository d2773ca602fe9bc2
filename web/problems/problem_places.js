// Where a problem's token stands in the editor's text: the engine gives
// its line and byte column, and its bytes from offset to end; the editor
// counts characters, a line end one character of one or two bytes. Only
// the rows asked about are placed (those on screen, the one gone to), so
// that tens of thousands of problems cost nothing until seen.
import { charsOfBytes, columnToOffset, offsetToColumn } from '../editor/text.js';

// The span { from, to } in `doc` (a CodeMirror Text) of row `i` of
// `table`, read with `reading` ({ oneBytePerChar, lineBreakBytes }); its
// end no further than `limit`, so that a token running on for megabytes
// (a string never closed) costs only the part asked about. At least one
// character where the line has one; null for a row with no place in
// `doc`.
export function rowSpan(doc, table, i, reading, limit = doc.length) {
  const from = rowStart(doc, table, i, reading);
  if (from === null) return null;
  const line = doc.lineAt(from);
  let bytes = table.offset[i] >= 0 ? table.end[i] - table.offset[i] : 1;
  let at = line;
  let to = from;
  for (;;) {
    const { chars, left } = charsOfBytes(at.text, to - at.from, bytes, reading.oneBytePerChar);
    to += chars;
    bytes = left;
    if (bytes <= 0 || to >= limit || at.number === doc.lines) break;
    bytes -= reading.lineBreakBytes;
    to = at.to + 1;
    if (bytes <= 0 || to >= limit) break;
    at = doc.line(at.number + 1);
  }
  to = Math.min(to, limit, doc.length);
  if (to === from && from < line.to) to = from + 1;
  return { from, to };
}

// Where in `doc` row `i` of `table` starts; null for a row with no place
// in it.
export function rowStart(doc, table, i, reading) {
  const lineNumber = table.line[i];
  if (lineNumber === 0 || lineNumber > doc.lines) return null;
  const line = doc.line(lineNumber);
  return line.from + columnToOffset(line.text, table.column[i], reading.oneBytePerChar);
}

// The line and byte column { line, column } of position `pos` of `doc`.
export function placeAt(doc, pos, oneBytePerChar) {
  const line = doc.lineAt(pos);
  return { line: line.number, column: offsetToColumn(line.text, pos - line.from, oneBytePerChar) };
}
