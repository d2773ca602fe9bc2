// A language client of the engine's server: the protocol's own client,
// whose messages go through the engine in memory (engine_transport.js),
// a new engine at each start, so that a server that stopped (out of
// memory) starts again afresh. The same in node and in a browser.
'use strict';
const { BaseLanguageClient } = require('vscode-languageclient');
const { engineTransports } = require('./engine_transport.js');

class EngineClient extends BaseLanguageClient {
  constructor(id, name, clientOptions, makeEngine) {
    super(id, name, clientOptions);
    this.makeEngine = makeEngine;
  }

  createMessageTransports() {
    return Promise.resolve(engineTransports(this.makeEngine()));
  }
}

module.exports = { EngineClient };
