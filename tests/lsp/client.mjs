// The language server started as a client starts it, and spoken to with
// the protocol's own client library.
//
// VELDOR_LSP_COMMAND is the server (build/VELDOR-lsp unless set), taken
// whole; VELDOR_TEST_WRAPPER the program that runs it, with its options,
// split at spaces (wine, qemu-aarch64 -L ...).
import { spawn, spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import * as rpc from 'vscode-jsonrpc/node.js';

const here = path.dirname(fileURLToPath(import.meta.url));
export const serverCommand =
  process.env.VELDOR_LSP_COMMAND || path.join(here, '..', '..', 'build', 'VELDOR-lsp');

// The command line that runs the server with `args`.
function serverArgv(args) {
  const wrapper = (process.env.VELDOR_TEST_WRAPPER || '').split(' ').filter(Boolean);
  return [...wrapper, serverCommand, ...args];
}

// The server run with `args` to its end: { status, stdout, stderr }.
export function runServerSync(args) {
  const argv = serverArgv(args);
  return spawnSync(argv[0], argv.slice(1), { encoding: 'utf8', input: '' });
}

// The server as a child process, its standard streams piped.
export function spawnServer(args = []) {
  const argv = serverArgv(args);
  // Its standard error is the test's: a server or wrapper that says much
  // there never blocks on a pipe nobody reads.
  return spawn(argv[0], argv.slice(1), { stdio: ['pipe', 'pipe', 'inherit'] });
}

// The exit status of `child`, once it has ended.
export function exitOf(child) {
  return new Promise((resolve) => {
    if (child.exitCode !== null) resolve(child.exitCode);
    else child.on('exit', (code) => resolve(code));
  });
}

// A server started and initialized with `capabilities` and `options`
// (initializationOptions); `settings` answers workspace/configuration.
// Every publishDiagnostics is kept, newest last, by document.
export async function startClient({ capabilities = {}, options, settings } = {}) {
  const child = spawnServer(['--stdio']);
  const connection = rpc.createMessageConnection(
    new rpc.StreamMessageReader(child.stdout),
    new rpc.StreamMessageWriter(child.stdin));
  const published = new Map();
  const waiting = new Map();
  connection.onNotification('textDocument/publishDiagnostics', (params) => {
    const list = published.get(params.uri) || [];
    list.push(params);
    published.set(params.uri, list);
    const wake = waiting.get(params.uri);
    if (wake) {
      waiting.delete(params.uri);
      wake(params);
    }
  });
  const asked = [];
  connection.onRequest('workspace/configuration', (params) => {
    asked.push(params);
    return params.items.map(() => settings || null);
  });
  connection.listen();
  const initialized = await connection.sendRequest('initialize', {
    processId: process.pid,
    rootUri: null,
    capabilities,
    initializationOptions: options,
  });
  connection.sendNotification('initialized', {});

  // The next diagnostics of `uri`.
  const nextDiagnostics = (uri) => new Promise((resolve) => waiting.set(uri, resolve));

  return {
    child,
    connection,
    initialized,
    published,
    asked,
    nextDiagnostics,
    // Opens `text` as `uri` and gives its diagnostics.
    async open(uri, text, version = 1) {
      const next = nextDiagnostics(uri);
      connection.sendNotification('textDocument/didOpen', {
        textDocument: { uri, languageId: 'veldor', version, text },
      });
      return next;
    },
    // Changes `uri` and gives its diagnostics.
    async change(uri, version, contentChanges) {
      const next = nextDiagnostics(uri);
      connection.sendNotification('textDocument/didChange', {
        textDocument: { uri, version }, contentChanges,
      });
      return next;
    },
    request: (method, params) => connection.sendRequest(method, params),
    // Shuts the server down and gives its exit status.
    async stop() {
      await connection.sendRequest('shutdown');
      connection.sendNotification('exit');
      const status = await exitOf(child);
      connection.dispose();
      return status;
    },
  };
}
