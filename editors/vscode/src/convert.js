// Convert: the converter of the engine, the command's own main built into
// WebAssembly (web/entry_convert.cc), run on a program's bytes; so its
// output is the bytes `VELDOR infile outfile name` writes.
'use strict';
const path = require('path');

// Where a program's output goes beside it: its name with `.out` for its
// extension (`sum.txt` gives `sum.out`), as the page names a download.
// `programPath` is a path with `/` between its parts (a URI's path).
function outputPathBeside(programPath) {
  const { dir, name } = path.posix.parse(programPath);
  return path.posix.join(dir, `${name}.out`);
}

// Runs the converter on `bytes` (a Uint8Array, the program file's) with
// the main function `name`: { status, messages, output }, `messages` the
// text the command printed, `output` the bytes of the output file (null
// where the run stopped before it made one).
async function convertProgram(engine, bytes, name) {
  const run = await engine.convert(bytes, name);
  const console = Buffer.concat([Buffer.from(run.stdout), Buffer.from(run.stderr)]);
  return { status: run.status, messages: console.toString('utf8'), output: run.output };
}

module.exports = { outputPathBeside, convertProgram };
