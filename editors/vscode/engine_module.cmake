# Writes the extension's engine: the module's node build and the page's
# engine.js around it, as the page puts them together, in a CommonJS
# module whose export makes one engine, with a language server and a
# converter of its own, at each call.
#
#   cmake -DENGINE_JS=veldor_engine_node.js -DENGINE=web/engine/engine.js
#         -DSHARED=web/engine/shared_script.js -DOUT=out/engine.js
#         -P engine_module.cmake

cmake_minimum_required(VERSION 3.25)

file(READ "${ENGINE_JS}" module)
file(READ "${SHARED}" shared)
file(READ "${ENGINE}" engine)

# The module ends a run that exits (running out of memory) by throwing
# its ExitStatus, as on the page, never by ending the extension host's
# process; and leaves the host's `module` alone: the engine is the export.
file(WRITE "${OUT}" "'use strict';
// The VELDOR engine for node: made by editors/vscode/engine_module.cmake.
module.exports = function veldorEngine() {
const inWorker = false;
const module = undefined;
${module}
const createModule = createVeldor;
createVeldor = (options) => createModule(Object.assign({}, options,
  { quit: (status, toThrow) => { throw toThrow; } }));
${shared}
${engine}
};
")
