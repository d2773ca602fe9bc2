// Large texts between strings, bytes and the editors' documents without a
// long pause of the page: a text of megabytes is split, joined and
// encoded a piece at a time, the page free to draw and take keys between
// pieces once a task has run its share (splitting 10 MB into lines in one
// go takes about 90 ms, joining it again 70 ms). A small text is done at
// once.
import { Text } from '@codemirror/state';

// The most characters done in one piece: a few milliseconds of work.
export const PIECE = 500_000;

// Lets the page draw and handle input before going on: a task of its own
// behind those waiting. (scheduler.yield would go on ahead of drawing,
// and a run of such steps then holds frames back for 100 ms.)
export function yieldToPage() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

// How long a task may run on before a chain of steps lets the page draw:
// well within the 50 ms a person feels as a pause, with room for what the
// task did before the chain began.
const SHARE = 10;

// The clock of a chain of steps begun in the task under way: `pause()`
// goes on at once while the task is young, and lets the page draw once it
// has run for its share. One chain, one clock, so that small work takes
// no extra task at all.
export function budget() {
  let since = performance.now();
  return {
    async pause() {
      if (performance.now() - since < SHARE) return;
      await yieldToPage();
      since = performance.now();
    },
  };
}

// The document of `text`, its lines split at `separator`; null where
// `current()` says, between pieces, that it is no longer wanted. `clock`
// (budget) lets the page draw between pieces.
export async function documentOf(text, separator, current = () => true, clock = budget()) {
  if (text.length <= PIECE) return Text.of(text.split(separator));
  let doc = null;
  for (let start = 0; ;) {
    const cut = text.indexOf(separator, start + PIECE);
    const end = cut < 0 ? text.length : cut + separator.length;
    // A piece that ends with a separator ends with an empty line, which
    // the next piece's first line continues.
    const piece = Text.of(text.slice(start, end).split(separator));
    doc = doc ? doc.append(piece) : piece;
    if (end === text.length) return doc;
    start = end;
    await clock.pause();
    if (!current()) return null;
  }
}

// The UTF-8 bytes of `doc`, its lines joined by `separator`; null where
// `current()` says, between pieces, that they are no longer wanted. The
// pieces are cut at line ends, never inside a character; `clock` as for
// documentOf.
export async function bytesOf(doc, separator, current = () => true, clock = budget()) {
  const encoder = new TextEncoder();
  if (doc.length <= PIECE) return encoder.encode(doc.sliceString(0, doc.length, separator));
  const pieces = [];
  let size = 0;
  for (let line = 1; line <= doc.lines;) {
    const from = doc.line(line).from;
    const last = doc.lineAt(Math.min(doc.length, from + PIECE));
    const text = doc.sliceString(from, last.to, separator) + (last.number < doc.lines ? separator : '');
    const bytes = encoder.encode(text);
    pieces.push(bytes);
    size += bytes.length;
    line = last.number + 1;
    if (line <= doc.lines) {
      await clock.pause();
      if (!current()) return null;
    }
  }
  const all = new Uint8Array(size);
  let at = 0;
  for (const bytes of pieces) {
    all.set(bytes, at);
    at += bytes.length;
  }
  return all;
}
