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

// How long any one wait of a test lasts before it fails: long enough
// for a server under wine or qemu, far short of the test's own limit.
// VELDOR_TEST_WAIT_MS sets another.
export const waitLimit = Number(process.env.VELDOR_TEST_WAIT_MS) || 30000;

// A wait that failed, told on the standard error too, so that the
// failure of a later wait (the server's stop in a finally) hides it not.
function waitedInVain(what) {
  const message = `waited ${waitLimit} ms for ${what}, in vain`;
  console.error(message);
  return new Error(message);
}

// `promise`, or a failure naming `what` once it has waited waitLimit ms.
export function within(promise, what) {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(waitedInVain(what)), waitLimit);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// Waits until `condition()` holds, looking every 5 ms; a failure naming
// `what` once it has waited waitLimit ms.
export async function until(condition, what) {
  const deadline = Date.now() + waitLimit;
  while (!condition()) {
    if (Date.now() > deadline) throw waitedInVain(what);
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}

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

// A server started and initialized with `capabilities`, `options`
// (initializationOptions), `clientInfo` and the workspace folder's
// `rootUri` where given; `settings` answers workspace/configuration.
// Every publishDiagnostics is kept, newest last, by document, every
// window/logMessage in `logged`, and every client/registerCapability's
// params in `registered`.
export async function startClient({ capabilities = {}, options, settings, clientInfo, rootUri = null } = {}) {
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
  const logged = [];
  connection.onNotification('window/logMessage', (params) => logged.push(params));
  const registered = [];
  connection.onRequest('client/registerCapability', (params) => {
    registered.push(params);
    return null;
  });
  const asked = [];
  connection.onRequest('workspace/configuration', (params) => {
    asked.push(params);
    return params.items.map(() => settings || null);
  });
  connection.listen();
  let initialized;
  try {
    initialized = await within(connection.sendRequest('initialize', {
      processId: process.pid,
      rootUri,
      capabilities,
      initializationOptions: options,
      ...(clientInfo ? { clientInfo } : {}),
    }), 'the answer to initialize');
  } catch (e) {
    child.kill();
    connection.dispose();
    throw e;
  }
  connection.sendNotification('initialized', {});

  // The next diagnostics of `uri`.
  const nextDiagnostics = (uri) => within(
    new Promise((resolve) => waiting.set(uri, resolve)), `the diagnostics of ${uri}`);

  return {
    child,
    connection,
    initialized,
    published,
    asked,
    logged,
    registered,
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
    request: (method, params) =>
      within(connection.sendRequest(method, params), `the answer to ${method}`),
    // Shuts the server down and gives its exit status. A server that
    // does not end in time is killed, so that the test ends.
    async stop() {
      try {
        await within(connection.sendRequest('shutdown'), 'the answer to shutdown');
        connection.sendNotification('exit');
        return await within(exitOf(child), 'the server to exit after exit');
      } finally {
        if (child.exitCode === null && child.signalCode === null) child.kill();
        connection.dispose();
      }
    },
  };
}
