// The language server on the page: CodeMirror's LSP client speaking to
// the editors' own server, compiled into the engine (the worker's
// instance, or the page's where no worker starts), one JSON-RPC message
// at a time both ways. The page's editor is thus answered by the same
// server as every other editor.
import { LSPClient } from '@codemirror/lsp-client';
import { engine } from './engine_client.js';

// The program as the server knows it: one document, never on disk.
export const PROGRAM_URI = 'file:///program.txt';

// How long a request may take: a large program is read again in the
// worker after a change, behind any conversion under way there.
const TIMEOUT = 30_000;

// The elements that a hover text, rendered from the server's Markdown, may
// hold, with no attribute at all: the text holds the program's own names
// and lines, which a link may have brought from anyone.
const ALLOWED = new Set(['P', 'PRE', 'CODE', 'EM', 'STRONG', 'BR', 'UL', 'OL', 'LI', 'SPAN']);

// `html` with every element outside ALLOWED replaced by its text and
// every attribute dropped.
export function sanitizeHtml(html) {
  const doc = new DOMParser().parseFromString(`<body>${html}</body>`, 'text/html');
  const clean = (node) => {
    for (const child of [...node.childNodes]) {
      if (child.nodeType === Node.TEXT_NODE) continue;
      if (child.nodeType !== Node.ELEMENT_NODE || !ALLOWED.has(child.tagName)) {
        child.replaceWith(document.createTextNode(child.textContent));
        continue;
      }
      for (const name of child.getAttributeNames()) child.removeAttribute(name);
      clean(child);
    }
  };
  clean(doc.body);
  return doc.body.innerHTML;
}

const handlers = new Set();
// For each message sent and not yet answered, whether it was initialize:
// the worker answers them in order.
const waiting = [];

const transport = {
  send(message) {
    waiting.push(/^\{"jsonrpc":"2\.0","id":\d+,"method":"initialize"/.test(message));
    engine.ready.then(() => engine.lspSend(message));
  },
  subscribe(handler) { handlers.add(handler); },
  unsubscribe(handler) { handlers.delete(handler); },
};

export const client = new LSPClient({
  rootUri: null,
  timeout: TIMEOUT,
  sanitizeHTML: sanitizeHtml,
  initializationOptions: { mainFunctionName: 'MAIN' },
  // The page lists the checker's findings itself (problems.js), from
  // the same model: the server's copy of them is not shown twice.
  notificationHandlers: { 'textDocument/publishDiagnostics': () => true },
  // The outline with each segment's label, which the structure list
  // puts the cursor on.
  extensions: [{ clientCapabilities: { textDocument: { documentSymbol: { hierarchicalDocumentSymbolSupport: true } } } }],
});

let sentName = 'MAIN';  // the main function name the server was given

// Gives the server `name` as the main function's, where it has another.
export function setMainName(name) {
  if (name === sentName) return;
  sentName = name;
  client.notification('workspace/didChangeConfiguration',
    { settings: { veldor: { mainFunctionName: name } } });
}

// The server's messages, one a line. A server that is new (its instance
// was made anew after a run ran out of memory, or the worker was lost)
// knows nothing of the program: the client starts again with it.
engine.onLsp = ({ lsp, fresh, error }) => {
  const wasInitialize = waiting.shift();
  if (lsp === null) {
    console.warn('[lsp] ' + error);
    return;
  }
  for (const line of lsp.split('\n')) {
    if (line) for (const handler of [...handlers]) handler(line);
  }
  if (fresh && !wasInitialize) reconnect();
};

// Starts the client again on a new server: initialize, the program, the
// main function's name.
function reconnect() {
  waiting.length = 0;
  client.disconnect();
  client.connect(transport);
  const name = sentName;
  sentName = 'MAIN';
  setMainName(name);
}

client.connect(transport);
