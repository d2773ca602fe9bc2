// The ties between the output's lines and the program's, from the
// origins the converter noted for each line it wrote (engine.js,
// lineMap): which source lines an output line came from, which output
// lines a source line gave, and how many bytes of output each segment
// takes. Nothing here works the conversion out again: it only counts the
// program's lines.

// The kinds of output line, as the converter notes them.
export const LINE_KIND = { frame: 0, token: 1, jump: 2, break: 3 };
// kind, source start, name start, source end, size, segment; first and
// last source line (0 for none)
const WORDS = 8;

// The map of the output of `bytes` (the program converted) from `words`,
// the origins of its lines as the engine gives them, read where they
// stand: only the output lines that come from the source are listed
// (`withSource`, from 0), for the way from a source line to them; the
// engine lists them as it writes the words, else they are listed here.
export function sourceMap(words, bytes, withSource = linesWithSource(words)) {
  return { count: words.length / WORDS, words, withSource, bytes };
}

// The output lines (from 0) of `words` that come from the source.
function linesWithSource(words) {
  const count = words.length / WORDS;
  const lines = new Int32Array(count);
  let sourced = 0;
  for (let i = 0; i < count; i++) if (words[i * WORDS] !== LINE_KIND.frame) lines[sourced++] = i;
  return lines.slice(0, sourced);
}

// Where the origins of output line `line` (from 1) stand in the map's
// words, or -1 for a line that comes from no source (the header, the
// trailer, a segment's store) or is none.
function originOf(map, line) {
  if (line < 1 || line > map.count) return -1;
  const w = (line - 1) * WORDS;
  return map.words[w] === LINE_KIND.frame ? -1 : w;
}

// The source lines, first and last, that output line `line` (from 1)
// came from, or null for the header and the trailer.
export function sourceLinesOf(map, line) {
  const w = originOf(map, line);
  if (w < 0) return null;
  return { first: map.words[w + 6], last: map.words[w + 7] };
}

// The output lines (from 1), ascending, that source line `line` gave.
export function outputLinesOf(map, line) {
  const { words, withSource } = map;
  const lastLine = (k) => words[withSource[k] * WORDS + 7];
  const firstLine = (k) => words[withSource[k] * WORDS + 6];
  // The first with a last line at or past `line`; lines come in order.
  let low = 0;
  let high = withSource.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (lastLine(mid) < line) low = mid + 1;
    else high = mid;
  }
  const lines = [];
  for (let k = low; k < withSource.length && firstLine(k) <= line; k++) lines.push(withSource[k] + 1);
  return lines;
}

// The bytes of the name of jump line `line` (from 1), or null where it
// is no jump line. The source end is the byte right behind the name.
export function jumpNameBytes(map, line) {
  const w = originOf(map, line);
  if (w < 0 || map.words[w] !== LINE_KIND.jump) return null;
  const { words } = map;
  return map.bytes.subarray(words[w + 2], Math.max(words[w + 1], words[w + 3] - 1) + 1);
}

// The bytes of output of each segment, in the order they are written: the
// lines of its store, its opening to its STO (the outer program's opening
// and closing lines belong to none).
export function segmentSizes(map) {
  const sizes = [];
  for (let w = 0; w < map.words.length; w += WORDS) {
    const s = map.words[w + 5];
    if (s < 0) continue;
    while (sizes.length <= s) sizes.push(0);
    sizes[s] += map.words[w + 4];
  }
  return sizes;
}
