// The converter engine: runs the command's own `main` once per conversion.
//
// The build puts this text inside `function veldorEngine(inWorker) {...}`,
// right behind the command built by Emscripten, which defines
// `createVeldor`. Called in the page, the function returns { convert };
// called as a worker's script with `inWorker` true, it also answers the
// page's messages, one conversion each.

// A growing byte buffer for what the command writes to standard output
// or standard error, one byte at a time.
function ByteSink() {
  let bytes = new Uint8Array(256);
  let size = 0;
  // Adds one byte. (A function with no `buffer` property: Emscripten then
  // writes every byte through as it comes and adds no line end of its own.)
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

// Converts the program `input` (a Uint8Array) with main function name
// `name`, exactly as `VELDOR /in /out name` would: a fresh instance of the
// command gets /in in its own memory file system, runs its main, and the
// promise gives its status, standard output and standard error bytes, and
// the bytes of /out (null when the command did not create it).
function convert(input, name) {
  return new Promise((resolve, reject) => {
    const stdout = new ByteSink();
    const stderr = new ByteSink();
    const module = {
      arguments: ['/in', '/out', name],
      stdin: () => null,  // the command reads no standard input
      stdout: stdout.push,
      stderr: stderr.push,
      print: () => {},
      printErr: () => {},
      preRun: [() => module.FS.writeFile('/in', input)],
      // main returned or exit() was called: the run is over.
      onExit: (status) => {
        let output = null;
        try {
          output = module.FS.readFile('/out');
        } catch (e) {
          // no /out: the command stopped before it created it
        }
        resolve({ status, stdout: stdout.bytes(), stderr: stderr.bytes(), output });
      },
      // The module itself failed (out of memory, say): no status to give.
      onAbort: (what) => reject(new Error('the converter stopped: ' + what)),
    };
    createVeldor(module).catch(reject);
  });
}

// In a worker: one message { id, input, name } asks for one conversion; the
// answer { id, result } or { id, error } hands the buffers over.
if (inWorker) {
  self.onmessage = async (event) => {
    const { id, input, name } = event.data;
    try {
      const result = await convert(new Uint8Array(input), name);
      const moved = [result.stdout.buffer, result.stderr.buffer];
      if (result.output) moved.push(result.output.buffer);
      self.postMessage({ id, result }, moved);
    } catch (e) {
      self.postMessage({ id, error: String(e && e.message || e) });
    }
  };
  self.postMessage({ ready: true });
}

return { convert };
