// The extension in a browser's extension host (VS Code for the Web): the
// page's engine, built for the web and its workers, bundled into this
// script, which is all a web extension may load; no process is started.
'use strict';
const { extension } = require('./veldor.js');

module.exports = extension({ makeEngine: require('./engine.js'), installedClient: null });
