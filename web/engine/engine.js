// The engine: one instance of the Emscripten module, in which each
// conversion and each analysis of a program runs afresh.
//
// The build puts this text inside `function veldorEngine(inWorker) {...}`,
// right behind the module built by Emscripten, which defines
// `createVeldor`, and what the engine shares with the page
// (shared_script.js: the Problems' columns and their order, isUtf8). Called in the page, the function returns { run, convert,
// tables, packRows, lsp, whyNoName }; called as a worker's script with
// `inWorker` true, it answers the page's messages instead. The VS Code
// extension's build puts it around the module's node build the same way
// (editors/vscode/engine_module.cmake) and calls `convert` and `lsp`.

// A growing byte buffer for what a run writes to standard output or
// standard error, one byte at a time.
function ByteSink() {
  let bytes = new Uint8Array(256);
  let size = 0;
  // Adds one byte.
  this.push = (byte) => {
    if (size === bytes.length) {
      const bigger = new Uint8Array(bytes.length * 2);
      bigger.set(bytes);
      bytes = bigger;
    }
    bytes[size++] = byte;
  };
  // The bytes written so far.
  this.bytes = () => bytes.slice(0, size);
}

// The console of the run under way: where the module's standard output
// and standard error go. Emscripten calls these with one byte at a time
// and, given functions with no `buffer` property, adds nothing of its own.
let runConsole = null;

// The one instance, made on first use, and remade only after a run ended
// the process (exit() on running out of memory) or the module aborted.
let instance = null;

// The module instance, ready to run.
function ready() {
  if (!instance) {
    instance = createVeldor({
      stdin: () => null,  // neither command reads standard input
      stdout: (byte) => { if (runConsole) runConsole.stdout.push(byte); },
      stderr: (byte) => { if (runConsole) runConsole.stderr.push(byte); },
      print: () => {},
      printErr: () => {},
    });
    instance.catch(() => { instance = null; });
  }
  return instance;
}

// The status with which a call into the module ended the process (exit(),
// as on running out of memory): the process is over, and so is this
// instance, made anew on next use. Anything else (an abort) is thrown as
// the engine's stopping.
function exitStatusOf(e) {
  instance = null;
  if (!e || e.name !== 'ExitStatus') throw new Error('the engine stopped: ' + (e && e.message || e));
  return e.status;
}

// The argument vector `args` (strings, written as UTF-8) in the module's
// memory: the pointer to it and every block to free afterwards.
function argumentVector(module, args) {
  const blocks = [];
  const argv = module._malloc(4 * (args.length + 1));
  blocks.push(argv);
  const words = new Uint32Array(module.HEAPU8.buffer, argv, args.length + 1);
  args.forEach((arg, i) => {
    const bytes = new TextEncoder().encode(arg);
    const at = module._malloc(bytes.length + 1);
    blocks.push(at);
    module.HEAPU8.set(bytes, at);
    module.HEAPU8[at + bytes.length] = 0;
    words[i] = at;
  });
  words[args.length] = 0;
  return { argv, blocks };
}

// Runs a command's entry of the module (`veldor_convert`) as the command
// would run with `args`, /in holding `input`: its status, standard output
// and standard error bytes, and the bytes of /out (null when the run did
// not create it). The files are removed again afterwards.
async function runEntry(entry, args, input) {
  const module = await ready();
  module.FS.writeFile('/in', input);
  const sinks = { stdout: new ByteSink(), stderr: new ByteSink() };
  runConsole = sinks;
  let status;
  let alive = true;
  const { argv, blocks } = argumentVector(module, args);
  try {
    status = module['_' + entry](args.length, argv);
  } catch (e) {
    alive = false;
    status = exitStatusOf(e);
  } finally {
    runConsole = null;
  }
  let output = null;
  try {
    output = module.FS.readFile('/out');
  } catch (e) {
    // no /out: the run stopped before it created it
  }
  if (alive) {
    for (const at of blocks) module._free(at);
    if (output) module.FS.unlink('/out');
    module.FS.unlink('/in');
  }
  return { status, stdout: sinks.stdout.bytes(), stderr: sinks.stderr.bytes(), output };
}

// Converts `input` (a Uint8Array) as `VELDOR /in /out name` would.
function convert(input, name) {
  return runEntry('veldor_convert', ['VELDOR', '/in', '/out', name], input);
}

// The bytes `bytes` and a NUL behind them in the module's memory, at the
// pointer given; the caller frees it.
function copyIn(module, bytes) {
  const at = module._malloc(bytes.length + 1);
  module.HEAPU8.set(bytes, at);  // the view after the allocation, which may grow the memory
  module.HEAPU8[at + bytes.length] = 0;
  return at;
}

// The text of a string of the analysis, which holds one character per
// byte, read as UTF-8; null where the bytes are not valid UTF-8.
function utf8Text(string) {
  if (!/[^\x00-\x7f]/.test(string)) return string;
  return utf8TextOf(Uint8Array.from(string, (c) => c.charCodeAt(0)));
}

// The text of a string of the analysis: UTF-8 where `asUtf8` and the
// bytes are valid UTF-8, else the characters as they are (one per byte).
function textOf(string, asUtf8 = true) {
  return asUtf8 ? utf8Text(string) ?? string : string;
}

// The analysis' findings (the checker's, sorted by position) and the
// converter's warnings (in the order of their labels) as rows of
// problems in the order of the program, the checker's first at one
// place, packed into columns (problemColumns, in the order of
// compareProblemPlaces) so that a worker hands over a few buffers,
// not an object for each of tens of thousands of rows. A finding and a
// warning of one kind at one place (a label off the top level) are one
// mistake, and one row, its text the finding's, a line feed, and the
// warning's. A finding's text is read as UTF-8 where it is; the
// warnings' as UTF-8 only where all of them are, as the console that
// holds them is shown.
function packRows(findings, warnings) {
  const most = findings.length + warnings.length;
  const rows = problemColumns(most);
  const kindIndex = new Map();
  const warningsUtf8 = utf8Text(warnings.map((w) => w.text).join('')) !== null;
  const samePlace = (a, b) => a.at.line === b.at.line && a.at.column === b.at.column;
  const texts = [];
  let length = 0;
  let f = 0;
  let w = 0;
  let i = 0;
  for (; f < findings.length || w < warnings.length; i++) {
    const takeFinding = w >= warnings.length || (f < findings.length &&
      compareProblemPlaces(findings[f].at.line, findings[f].at.column, 0,
        warnings[w].at.line, warnings[w].at.column, 1) < 0);
    const item = takeFinding ? findings[f++] : warnings[w++];
    const both = takeFinding && w < warnings.length && samePlace(item, warnings[w]) && warnings[w].kind === item.kind
      ? warnings[w++] : null;
    if (!kindIndex.has(item.kind)) {
      kindIndex.set(item.kind, rows.kinds.length);
      rows.kinds.push(item.kind);
    }
    rows.line[i] = item.at.line;
    rows.column[i] = item.at.column;
    rows.offset[i] = item.at.offset;
    rows.end[i] = item.at.end;
    rows.kind[i] = kindIndex.get(item.kind);
    rows.error[i] = item.severity === 'error' ? 1 : 0;
    rows.converter[i] = PROBLEM_SOURCES.indexOf(both ? 'both' : takeFinding ? 'check' : 'convert');
    let text = textOf(item.text, takeFinding || warningsUtf8);
    if (both) text += '\n' + textOf(both.text, warningsUtf8);
    texts.push(text);
    length += text.length;
    rows.textStart[i + 1] = length;
  }
  rows.text = texts.join('');
  rows.count = i;
  if (i < most) {
    for (const column of ['line', 'column', 'offset', 'end', 'kind', 'error', 'converter'])
      rows[column] = rows[column].slice(0, i);
    rows.textStart = rows.textStart.slice(0, i + 1);
  }
  return rows;
}

// What the checker's program model knows of `input` with the main
// function `name`, as veldor_analyse gives it (entry_analyse.cc): how
// reading ended; its findings and the converter's warnings as packed rows
// (packRows). An analysis that ended the
// process (out of memory) gives { exited: status }, and the instance is
// made anew.
async function analyse(input, name) {
  const module = await ready();
  const text = copyIn(module, input);
  const mainName = copyIn(module, new TextEncoder().encode(name));
  let answer;
  try {
    answer = module.UTF8ToString(module._veldor_analyse(text, input.length, mainName));
  } catch (e) {
    return { exited: exitStatusOf(e) };
  }
  module._free(text);
  module._free(mainName);
  const { status, prematureEnd, findings, warnings } = JSON.parse(answer);
  return { status, prematureEnd, rows: packRows(findings, warnings) };
}

// `words`, six a line as veldor_convert_map gives them, with two more a
// line: the source lines (counted from 1) of its first byte and of its
// last (the source end is the byte right behind a token), 0 for a line
// that comes from no source; beside them `withSource`, the lines (from 0)
// that come from the source, which the page would otherwise walk a
// million lines to list. The origins come in the order of the source,
// so that one walk along its bytes counts both; counted here, in the
// worker for a large program, the page never walks 10 MB to count them.
function withSourceLines(words, input) {
  const count = words.length / 6;
  const lined = new Int32Array(count * 8);
  // A count of lines along the source: the line of byte `offset`, 1 + the
  // line feeds before it, for offsets that mostly ascend.
  const lineCounter = () => {
    let line = 1;
    let at = 0;  // the line feeds before this byte are counted
    return (offset) => {
      if (offset < at) {  // not ascending: count again from the start
        line = 1;
        at = 0;
      }
      for (let feed = input.indexOf(10, at); feed >= 0 && feed < offset; feed = input.indexOf(10, feed + 1)) {
        line++;
        at = feed + 1;
      }
      if (at < offset) at = offset;
      return line;
    };
  };
  const firstLine = lineCounter();
  const lastLine = lineCounter();
  const sourced = new Int32Array(count);
  let withSource = 0;
  for (let i = 0; i < count; i++) {
    for (let j = 0; j < 6; j++) lined[i * 8 + j] = words[i * 6 + j];
    if (words[i * 6] === 0) continue;  // a line of the frame, from no source
    sourced[withSource++] = i;
    lined[i * 8 + 6] = firstLine(words[i * 6 + 1]);
    lined[i * 8 + 7] = lastLine(Math.max(words[i * 6 + 1], words[i * 6 + 3] - 1));
  }
  return { words: lined, withSource: sourced.slice(0, withSource) };
}

// The origins of the output lines of `input` with the main function
// `name`: eight words a line (kind, source start, name start, source
// end, size, segment as veldor_convert_map gives them, entry_map.cc; the
// first and last source lines, withSourceLines), in a buffer of their own,
// and the lines that come from the source.
async function lineMap(input, name) {
  const module = await ready();
  const text = copyIn(module, input);
  const mainName = copyIn(module, new TextEncoder().encode(name));
  let words;
  try {
    const at = module._veldor_convert_map(text, input.length, mainName) >> 2;
    const count = module.HEAP32[at];
    words = module.HEAP32.slice(at + 1, at + 1 + 6 * count);
  } catch (e) {
    exitStatusOf(e);
    return null;
  }
  module._free(text);
  module._free(mainName);
  return withSourceLines(words, input);
}

// The language server of this instance: takes one JSON-RPC message (a
// string) and gives the messages it sent back, one a line (none holds a
// line feed: the server writes JSON without one). An instance made anew
// has a new server, which knows nothing of the documents: `fresh` says so
// on the first answer of each.
let serverInstance = null;
async function lsp(message) {
  const module = await ready();
  const fresh = serverInstance !== module;
  serverInstance = module;
  const bytes = new TextEncoder().encode(message);
  const at = copyIn(module, bytes);
  let answer;
  try {
    answer = module.UTF8ToString(module._veldor_lsp(at, bytes.length));
  } catch (e) {
    instance = null;
    throw new Error('the language server stopped: ' + (e && e.message || e));
  }
  module._free(at);
  return { fresh, messages: answer };
}

// Why `name`, the main function's, cannot be stored as one name, by the
// language server's rule for a label's name, or '' where it can.
async function whyNoName(name) {
  const module = await ready();
  const bytes = new TextEncoder().encode(name);
  const at = copyIn(module, bytes);
  try {
    return module.UTF8ToString(module._veldor_why_no_name(at, bytes.length));
  } finally {
    module._free(at);
  }
}

// The commands' tables of statuses and messages and the kinds of
// findings, as veldor_tables gives them: read once.
let tables = null;
async function readTables() {
  const module = await ready();
  if (!tables) tables = JSON.parse(module.UTF8ToString(module._veldor_tables()));
  return tables;
}

// One request: converts `input` and hands the result to `answer` at once;
// then, if asked, analyses it and hands that over too, unless
// `superseded()` says a newer request has come in meanwhile (the page
// would not show this analysis), and the origins of its output lines
// last ('mapped'). Between them, the page draws the output and a newer
// request may come in, while `pause()` waits (a task, or in the worker
// the time between two keys, so that typing in a large program is not
// held up by the analyses of the keystrokes before); unless `atOnce`: a
// small program on the page is mapped and analysed in the same task, its
// origins handed over with its output (they take about as long as the
// conversion), so that its output, status and problems are drawn
// together, in one frame.
async function run(input, name, wantAnalysis, answer, superseded = () => false, atOnce = false,
  pause = () => new Promise((resolve) => setTimeout(resolve, 0))) {
  const converted = await convert(input, name);
  converted.map = atOnce ? await lineMap(input, name) : null;
  answer('converted', converted);
  if (wantAnalysis) {
    if (!atOnce) await pause();
    if (superseded()) return;
    answer('analysed', await analyse(input, name));
  }
  if (atOnce) return;
  await new Promise((resolve) => setTimeout(resolve, 0));
  if (!superseded()) answer('mapped', { map: await lineMap(input, name) });
}

// The buffers of a result that a worker hands over rather than copies.
function buffersOf(kind, result) {
  if (kind === 'analysed') {
    const rows = result.rows;
    return rows ? [rows.line, rows.column, rows.offset, rows.end, rows.kind, rows.error, rows.converter,
      rows.textStart].map((column) => column.buffer) : [];
  }
  const mapBuffers = (map) => [map.words.buffer, map.withSource.buffer];
  if (kind === 'mapped') return mapBuffers(result.map);
  const moved = [result.stdout.buffer, result.stderr.buffer];
  if (result.map) moved.push(...mapBuffers(result.map));
  if (result.output) moved.push(result.output.buffer);
  return moved;
}

// In a worker: a message { id, input, name, analyse } asks for a run; each
// answer { id, kind, result } or { id, error } hands its buffers over.
// Only the newest request is run: one that a newer one overtook before it
// began is dropped, since the page shows only the newest program.
if (inWorker) {
  // How long the worker waits after a conversion for the next keystroke
  // before it analyses the program: about the time between two keys.
  const ANALYSIS_SETTLE = 120;
  let newest = null;
  let working = false;
  let wake = null;  // ends the wait before an analysis: a newer request came
  const settle = () => new Promise((resolve) => {
    wake = resolve;
    setTimeout(resolve, ANALYSIS_SETTLE);
  });
  const work = async () => {
    working = true;
    while (newest) {
      const { id, input, name, analyse: wantAnalysis } = newest;
      newest = null;
      try {
        await run(new Uint8Array(input), name, wantAnalysis,
          (kind, result) => self.postMessage({ id, kind, result }, buffersOf(kind, result)),
          () => newest !== null, false, settle);
      } catch (e) {
        self.postMessage({ id, error: String(e && e.message || e) });
      }
    }
    working = false;
  };
  // A message { lsp } is one for the language server, answered at once
  // with { lsp, fresh } or { lsp: null, error }, in the order they came.
  let lspQueue = Promise.resolve();
  self.onmessage = (event) => {
    if ('lsp' in event.data) {
      const message = event.data.lsp;
      lspQueue = lspQueue.then(() => lsp(message)).then(
        ({ fresh, messages }) => self.postMessage({ lsp: messages, fresh }),
        (e) => self.postMessage({ lsp: null, error: String(e && e.message || e) }));
      return;
    }
    newest = event.data;
    if (wake) wake();
    if (!working) work();
  };
  // Ready once the instance is made: { ready: true }, or { ready: false,
  // error } when it cannot be.
  ready().then(
    () => self.postMessage({ ready: true }),
    (e) => self.postMessage({ ready: false, error: String(e && e.message || e) }));
}

return { run, convert, tables: readTables, packRows, lsp, whyNoName };
