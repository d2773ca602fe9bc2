// The language server built into the extension: the engine's server
// (web/engine/entry_lsp.cc, in WebAssembly) spoken to through a reader and a
// writer of JSON-RPC messages in memory, as the page's client does
// (web/structure/lsp_transport.js). No process, no stream: each message goes to the
// server whole, and every message the server sends in return comes back
// at once, in order.
'use strict';
const { AbstractMessageReader, AbstractMessageWriter } = require('vscode-jsonrpc');

// The server's messages, handed to the client's connection one by one.
class EngineReader extends AbstractMessageReader {
  constructor() {
    super();
    this.callback = null;
    this.waiting = [];  // messages that came before the connection listened
  }

  // Starts handing messages to `callback`, those already come first.
  listen(callback) {
    this.callback = callback;
    for (const message of this.waiting.splice(0)) callback(message);
    return { dispose: () => { this.callback = null; } };
  }

  // Hands over one message of the server's.
  deliver(message) {
    if (this.callback) this.callback(message);
    else this.waiting.push(message);
  }

  // The server is gone: the client may start it again.
  close() {
    this.fireClose();
  }
}

// The client's messages, each handed to the server after the one before
// has been answered.
class EngineWriter extends AbstractMessageWriter {
  constructor(engine, reader) {
    super();
    this.engine = engine;
    this.reader = reader;
    this.sending = Promise.resolve();
    this.ended = false;
  }

  // Sends `message` and delivers what the server sends back (one JSON
  // text a line, as the engine gives them). A server that stopped (its
  // instance ran out of memory) is an error of the connection and its
  // end: the client starts a new one.
  write(message) {
    const text = JSON.stringify(message);
    const sent = this.sending.then(async () => {
      if (this.ended) return;
      const { messages } = await this.engine.lsp(text);
      for (const line of messages.split('\n'))
        if (line) this.reader.deliver(JSON.parse(line));
    });
    this.sending = sent.catch((error) => {
      this.fireError(error, message, 1);
      this.ended = true;
      this.reader.close();
    });
    return sent;
  }

  // Nothing more is sent.
  end() {
    this.ended = true;
  }
}

// A reader and a writer over `engine` (what editors/vscode's engine.js
// makes), as vscode-languageclient takes them for a server it does not
// start as a process.
function engineTransports(engine) {
  const reader = new EngineReader();
  const writer = new EngineWriter(engine, reader);
  return { reader, writer };
}

module.exports = { engineTransports };
