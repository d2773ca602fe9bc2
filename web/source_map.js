// The ties between the output's lines and the program's, from the
// origins the converter noted for each line it wrote (engine.js,
// lineMap): which source lines an output line came from, which output
// lines a source line gave, and how many bytes of output each segment
// takes. Nothing here works the conversion out again: it only counts the
// program's lines.

// The kinds of output line, as the converter notes them.
export const KIND = { frame: 0, token: 1, jump: 2, break: 3 };
// kind, source start, name start, source end, size, segment; first and
// last source line (0 for none)
const WORDS = 8;

// The map of the output of `bytes` (the program converted) from `words`,
// the converter's origins of its lines. The source end is the byte right
// behind a token, so the line of its last byte is taken.
export function sourceMap(words, bytes) {
  const count = words.length / WORDS;
  const kind = new Uint8Array(count);
  const size = new Int32Array(count);
  const segment = new Int32Array(count);
  let sourced = 0;
  for (let i = 0; i < count; i++) if (words[i * WORDS] !== KIND.frame) sourced++;
  const withSource = new Int32Array(sourced);  // the output lines (from 0) that come from the source
  const starts = new Int32Array(sourced);
  const ends = new Int32Array(sourced);
  const fromLine = new Int32Array(sourced);
  const toLine = new Int32Array(sourced);
  const names = new Int32Array(sourced);
  const place = new Int32Array(count).fill(-1);  // each output line's place in these, -1 for none
  for (let i = 0, k = 0; i < count; i++) {
    const w = i * WORDS;
    kind[i] = words[w];
    size[i] = words[w + 4];
    segment[i] = words[w + 5];
    if (kind[i] === KIND.frame) continue;
    withSource[k] = i;
    starts[k] = words[w + 1];
    names[k] = words[w + 2];
    ends[k] = Math.max(words[w + 1], words[w + 3] - 1);
    fromLine[k] = words[w + 6];
    toLine[k] = words[w + 7];
    place[i] = k++;
  }
  return {
    count, kind, size, segment, withSource, fromLine, toLine, place, names, ends, bytes,
  };
}

// The source lines, first and last, that output line `line` (from 1)
// came from, or null for the header and the trailer.
export function sourceLinesOf(map, line) {
  const k = line >= 1 && line <= map.count ? map.place[line - 1] : -1;
  if (k < 0) return null;
  return { first: map.fromLine[k], last: map.toLine[k] };
}

// The output lines (from 1), ascending, that source line `line` gave.
export function outputLinesOf(map, line) {
  const { toLine, fromLine, withSource } = map;
  // The first with a last line at or past `line`; lines come in order.
  let low = 0;
  let high = withSource.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (toLine[mid] < line) low = mid + 1;
    else high = mid;
  }
  const lines = [];
  for (let k = low; k < withSource.length && fromLine[k] <= line; k++) lines.push(withSource[k] + 1);
  return lines;
}

// The bytes of the name of jump line `line` (from 1), or null where it
// is no jump line.
export function jumpNameBytes(map, line) {
  const i = line - 1;
  if (i < 0 || i >= map.count || map.kind[i] !== KIND.jump) return null;
  const k = map.place[i];
  return map.bytes.subarray(map.names[k], map.ends[k] + 1);
}

// The bytes of output of each segment, in the order they are written: the
// lines of its store, its opening to its STO (the outer program's opening
// and closing lines belong to none).
export function segmentSizes(map) {
  const sizes = [];
  for (let i = 0; i < map.count; i++) {
    const s = map.segment[i];
    if (s < 0) continue;
    while (sizes.length <= s) sizes.push(0);
    sizes[s] += map.size[i];
  }
  return sizes;
}
