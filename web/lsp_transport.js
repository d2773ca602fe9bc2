// The language server on the page: CodeMirror's LSP client speaking to
// the editors' own server, compiled into the engine (the page's instance
// for a small program, the worker's for a large one), one JSON-RPC
// message at a time both ways. The page's editor is thus answered by the same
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

// A program up to this size is served by the page's own instance, whose
// answer comes within the frame (a round trip to the worker waits about
// a frame for the page to take its answer); a larger one by the worker's,
// so that reading it again after each change never holds up the page.
// The server moves back to the page below LSP_BACK, so that a program at
// the edge does not move it at every keystroke.
export const LSP_HERE = 100_000;
const LSP_BACK = 80_000;

const handlers = new Set();
let onPage = true;  // where the server runs now
// For each message sent and not yet answered, whether it was initialize;
// each server answers its own in order.
const waiting = { true: [], false: [] };

const transport = {
  send(message) {
    const here = onPage;
    waiting[here].push(/^\{"jsonrpc":"2\.0","id":\d+,"method":"initialize"/.test(message));
    engine.ready.then(() => engine.lspSend(message, here));
  },
  subscribe(handler) { handlers.add(handler); },
  unsubscribe(handler) { handlers.delete(handler); },
};

export const client = new LSPClient({
  rootUri: null,
  timeout: TIMEOUT,
  sanitizeHTML: sanitizeHtml,
  // The editor ends lines at its separator alone (LF, or CR LF where
  // every line ends so): a lone CR stays a character of its line.
  initializationOptions: { mainFunctionName: 'MAIN', lineEnds: 'lf' },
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
engine.onLsp = ({ lsp, fresh, error, onPage: from }) => {
  const wasInitialize = waiting[from].shift();
  if (from !== onPage) return;  // the server left behind, saying goodbye
  if (lsp === null) {
    console.warn('[lsp] ' + error);
    return;
  }
  for (const line of lsp.split('\n')) {
    if (line) for (const handler of [...handlers]) handler(line);
  }
  if (fresh && !wasInitialize) reconnect();
};

// Runs the server where a program of `size` bytes is best served: the
// server left behind is shut down and exits, and the client starts again
// on the other.
export function placeServer(size) {
  const here = onPage ? size <= LSP_HERE : size < LSP_BACK;
  if (here === onPage || !engine.worker) return;
  const left = onPage;
  for (const [id, method] of [[0, 'shutdown'], [null, 'exit']]) {
    const message = JSON.stringify(id === null ? { jsonrpc: '2.0', method } : { jsonrpc: '2.0', id, method });
    waiting[left].push(false);
    engine.lspSend(message, left);
  }
  onPage = here;
  reconnect();
}

// Starts the client again on a new server: initialize, the program, the
// main function's name.
function reconnect() {
  waiting[onPage].length = 0;
  client.disconnect();
  client.connect(transport);
  const name = sentName;
  sentName = 'MAIN';
  setMainName(name);
}

client.connect(transport);
