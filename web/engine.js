// The engine: one instance of the Emscripten module, in which each
// conversion and each analysis of a program runs afresh.
//
// The build puts this text inside `function veldorEngine(inWorker) {...}`,
// right behind the module built by Emscripten, which defines
// `createVeldor`. Called in the page, the function returns { run };
// called as a worker's script with `inWorker` true, it answers the page's
// messages instead.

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
    // exit() or an abort: the process is over, and so is this instance.
    alive = false;
    instance = null;
    if (!e || e.name !== 'ExitStatus') throw new Error('the engine stopped: ' + (e && e.message || e));
    status = e.status;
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

// Whether this build holds the analysis (the checker's program model).
async function canAnalyse() {
  const module = await ready();
  return typeof module._veldor_analyse === 'function';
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

// What the checker's program model knows of `input` with the main
// function `name`, as veldor_analyse gives it (entry_analyse.cc), every
// string one character per byte: how reading ended, its findings and the
// converter's warnings. The labels, jumps and segments, which the page
// does not show, stay behind: a worker hands over no more than it needs.
// An analysis that ended the process (out of memory) gives { exited:
// status }, and the instance is made anew.
async function analyse(input, name) {
  const module = await ready();
  const text = copyIn(module, input);
  const mainName = copyIn(module, new TextEncoder().encode(name));
  let answer;
  try {
    answer = module.UTF8ToString(module._veldor_analyse(text, input.length, mainName));
  } catch (e) {
    instance = null;
    if (!e || e.name !== 'ExitStatus') throw new Error('the engine stopped: ' + (e && e.message || e));
    return { exited: e.status };
  }
  module._free(text);
  module._free(mainName);
  const { status, prematureEnd, findings, warnings } = JSON.parse(answer);
  return { status, prematureEnd, findings, warnings };
}

// The origins of the output lines of `input` with the main function
// `name`, as veldor_convert_map gives them (entry_map.cc): six words a
// line (kind, source start, name start, source end, size, segment), in a
// buffer of their own.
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
    instance = null;
    if (!e || e.name !== 'ExitStatus') throw new Error('the engine stopped: ' + (e && e.message || e));
    return null;
  }
  module._free(text);
  module._free(mainName);
  return words;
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

// The commands' tables of statuses and messages and the kinds of
// findings, as veldor_tables gives them: read once.
let tables = null;
async function readTables() {
  const module = await ready();
  if (!tables) tables = JSON.parse(module.UTF8ToString(module._veldor_tables()));
  return tables;
}

// A program up to this size has the origins of its output lines handed
// over with its output, in the same frame (they take about as long as the
// conversion); a larger one's come last, once its output and problems are
// shown.
const MAP_WITH_OUTPUT = 100_000;

// One request: converts `input` and hands the result, with the origins of
// its lines where it is small, to `answer` at once;
// then, if asked and the build can, analyses it and hands that over too,
// unless `superseded()` says a newer request has come in meanwhile (the
// page would not show this analysis), and the origins of a larger one's
// lines last ('mapped'). Between them, the page draws the output and a
// newer request may come in.
async function run(input, name, wantAnalysis, answer, superseded = () => false) {
  const converted = await convert(input, name);
  const mapNow = input.length <= MAP_WITH_OUTPUT;
  converted.map = mapNow ? await lineMap(input, name) : null;
  answer('converted', converted);
  if (wantAnalysis && await canAnalyse()) {
    await new Promise((resolve) => setTimeout(resolve, 0));
    if (superseded()) return;
    answer('analysed', await analyse(input, name));
  }
  if (mapNow) return;
  await new Promise((resolve) => setTimeout(resolve, 0));
  if (!superseded()) answer('mapped', { map: await lineMap(input, name) });
}

// In a worker: a message { id, input, name, analyse } asks for a run; each
// answer { id, kind, result } or { id, error } hands its buffers over.
// Only the newest request is run: one that a newer one overtook before it
// began is dropped, since the page shows only the newest program.
if (inWorker) {
  let newest = null;
  let working = false;
  const work = async () => {
    working = true;
    while (newest) {
      const { id, input, name, analyse: wantAnalysis } = newest;
      newest = null;
      try {
        await run(new Uint8Array(input), name, wantAnalysis, (kind, result) => {
          const moved = [];
          if (kind === 'converted') moved.push(result.stdout.buffer, result.stderr.buffer);
          if (result.map) moved.push(result.map.buffer);
          if (result.output) moved.push(result.output.buffer);
          self.postMessage({ id, kind, result }, moved);
        }, () => newest !== null);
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
    if (!working) work();
  };
  // Ready once the instance is made: { ready: true }, or { ready: false,
  // error } when it cannot be.
  canAnalyse().then(
    () => self.postMessage({ ready: true }),
    (e) => self.postMessage({ ready: false, error: String(e && e.message || e) }));
}

return { run, canAnalyse, tables: readTables, lsp };
