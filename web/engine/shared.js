// The page's way to what it shares with the engine's worker
// (shared_script.js, a plain script the worker is made with): the
// Problems' columns and the order of their rows, and whether bytes are
// UTF-8.
import './shared_script.js';

export const { PROBLEM_SOURCES, problemColumns, compareProblemPlaces, utf8TextOf, isUtf8 } = globalThis.veldorShared;
