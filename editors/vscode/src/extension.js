// The extension in node's extension host: the engine built for node,
// and an installed VELDOR-lsp started as a process where
// veldor.server.path names one.
'use strict';
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');
const { extension } = require('./veldor.js');

module.exports = extension({
  makeEngine: require('./engine.js'),
  installedClient: (command, id, name, clientOptions) =>
    new LanguageClient(id, name, { command, args: [], transport: TransportKind.stdio }, clientOptions),
});
