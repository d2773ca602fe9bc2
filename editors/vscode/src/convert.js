// Convert: the converter of the engine, the command's own main built into
// WebAssembly (web/engine/entry_convert.cc), run on a program's bytes; so its
// output is the bytes `VELDOR infile outfile name` writes.
'use strict';

// Where a program's output goes beside it: its name with `.out` for its
// extension (`sum.txt` gives `sum.out`), as the page names a download.
// `programPath` is a path with `/` between its parts (a URI's path).
function outputPathBeside(programPath) {
  const folder = programPath.slice(0, programPath.lastIndexOf('/') + 1);
  const file = programPath.slice(folder.length);
  const dot = file.lastIndexOf('.');
  return `${folder}${dot > 0 ? file.slice(0, dot) : file}.out`;
}

// Runs the converter on `bytes` (a Uint8Array, the program file's) with
// the main function `name`: { status, messages, output }, `messages` the
// text the command printed, `output` the bytes of the output file (null
// where the run stopped before it made one).
async function convertProgram(engine, bytes, name) {
  const run = await engine.convert(bytes, name);
  const decoder = new TextDecoder();
  const messages = decoder.decode(run.stdout) + decoder.decode(run.stderr);
  return { status: run.status, messages, output: run.output };
}

module.exports = { outputPathBeside, convertProgram };
