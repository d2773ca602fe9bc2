// The language server on the page: CodeMirror's LSP client speaking to
// the editors' own server, compiled into the engine (the page's instance
// for a small program, the worker's for a large one), one JSON-RPC
// message at a time both ways. The page's editor is thus answered by the same
// server as every other editor.
import { LSPClient } from '@codemirror/lsp-client';
import { Text } from '@codemirror/state';
import { budget } from '../editor/big_text.js';
import { engine } from '../engine/engine_client.js';
import { DEFAULT_MAIN_NAME, ON_PAGE_LIMIT } from '../engine/on_page.js';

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
function sanitizeHtml(html) {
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

// The server runs where the program is served (ON_PAGE_LIMIT), and moves
// back to the page below LSP_BACK, so that a program at the edge does not
// move it at every keystroke.
const LSP_BACK = 80_000;

const handlers = new Set();
let onPage = true;  // where the server runs now
// For each message sent and not yet answered, whether it was initialize;
// each server answers its own in order.
const waiting = { true: [], false: [] };

// The messages on their way, in the order they were sent: each goes once
// the one before it has gone and its own text is written.
let sending = Promise.resolve();

// Sends `message`, a JSON text or the promise of one, to the server on the
// page (`here`) or in the worker, after every message sent before it.
function sendInOrder(message, here, isInitialize = false) {
  waiting[here].push(isInitialize);
  sending = Promise.all([message, engine.ready, sending]).then(([text]) => engine.lspSend(text, here))
    .catch((e) => console.warn('[lsp] ' + (e && e.message || e)));
}

const transport = {
  send(message) {
    sendInOrder(message, onPage, /^\{"jsonrpc":"2\.0","id":\d+,"method":"initialize"/.test(message));
  },
  subscribe(handler) { handlers.add(handler); },
  unsubscribe(handler) { handlers.delete(handler); },
};

// A program's text longer than this, as the client opens or changes the
// document, is written into its message a piece at a time, the page
// drawing between pieces, from the editor's document itself (a Text): made
// into one string at once and written so, 10 MB would hold the page for
// most of a tenth of a second.
const LONG_TEXT = 1_000_000;
const TEXT_PIECE = 250_000;

// The text of `params` (of didOpen or didChange) where it is long: the
// object holding it, else null.
function longTextIn(params) {
  const holders = [params && params.textDocument, ...((params && params.contentChanges) || [])];
  return holders.find((h) => h && (typeof h.text === 'string' || h.text instanceof Text) &&
    h.text.length > LONG_TEXT) || null;
}

// The pieces of `text`, a string or a document (its lines ended by LF,
// as the client sends them), of about TEXT_PIECE characters each. A
// piece never ends between the two halves of a character outside the
// BMP, so that each piece is written as it stands.
function* piecesOf(text) {
  if (text instanceof Text) {
    for (let line = 1; line <= text.lines;) {
      const from = text.line(line).from;
      const last = text.lineAt(Math.min(text.length, from + TEXT_PIECE));
      yield text.sliceString(from, last.to) + (last.number < text.lines ? '\n' : '');
      line = last.number + 1;
    }
    return;
  }
  for (let start = 0; start < text.length;) {
    let end = Math.min(text.length, start + TEXT_PIECE);
    const code = text.charCodeAt(end - 1);
    if (end < text.length && code >= 0xd800 && code <= 0xdbff) end++;
    yield text.slice(start, end);
    start = end;
  }
}

// The JSON text of `message`, the long text of `holder` in it written a
// piece at a time.
async function jsonOf(message, holder) {
  const text = holder.text;
  const mark = `long text ${Math.random()}`;
  holder.text = mark;
  const [before, after] = JSON.stringify(message).split(JSON.stringify(mark));
  holder.text = text;
  const pieces = [];
  const clock = budget();
  for (const piece of piecesOf(text)) {
    pieces.push(JSON.stringify(piece).slice(1, -1));
    await clock.pause();
  }
  return `${before}"${pieces.join('')}"${after}`;
}

export const client = new LSPClient({
  rootUri: null,
  timeout: TIMEOUT,
  sanitizeHTML: sanitizeHtml,
  // The editor ends lines at its separator alone (LF, or CR LF where
  // every line ends so): a lone CR stays a character of its line.
  // The outline in columns: an object a segment, for tens of thousands
  // of them, would take the page most of a tenth of a second to read.
  initializationOptions: { mainFunctionName: DEFAULT_MAIN_NAME, lineEnds: 'lf', outline: 'columns' },
  // The page lists the checker's findings itself (problems.js), from
  // the same model: the server's copy of them is not shown twice.
  notificationHandlers: { 'textDocument/publishDiagnostics': () => true },
  // The outline with each segment's label, which the structure list
  // puts the cursor on.
  extensions: [{ clientCapabilities: { textDocument: { documentSymbol: { hierarchicalDocumentSymbolSupport: true } } } }],
});

// The text the client sends of `doc`, or of a change's `inserted` text:
// where long, the document itself, which jsonOf writes a piece at a time.
const textOf = (doc) => (doc.length > LONG_TEXT ? doc : doc.toString());

// The client's didOpen and sync, as the client has them, but with a long
// document's text left as the document (textOf).
client.didOpen = (file) => {
  client.notification('textDocument/didOpen', {
    textDocument: { uri: file.uri, languageId: file.languageId, text: textOf(file.doc), version: file.version },
  });
};
client.sync = () => {
  for (const { file, changes, prevDoc } of client.workspace.syncFiles()) {
    for (const mapping of client.activeMappings) mapping.addChanges(file.uri, changes);
    if (!client.supportSync) continue;
    let contentChanges = [{ text: textOf(file.doc) }];
    if (client.supportSync === 2 && file.doc.length >= 1024) {
      // Incremental: each change, the last first, at its place in the
      // document before.
      const position = (at) => {
        const line = prevDoc.lineAt(at);
        return { line: line.number - 1, character: at - line.from };
      };
      contentChanges = [];
      changes.iterChanges((fromA, toA, fromB, toB, inserted) => {
        contentChanges.push({ range: { start: position(fromA), end: position(toA) }, text: textOf(inserted) });
      });
      contentChanges.reverse();
    }
    client.notification('textDocument/didChange',
      { textDocument: { uri: file.uri, version: file.version }, contentChanges });
  }
};

let sentName = DEFAULT_MAIN_NAME;  // the main function name the server was given

// Gives the server `name` as the main function's, where it has another.
export function setMainName(name) {
  if (name === sentName) return;
  sentName = name;
  client.notification('workspace/didChangeConfiguration',
    { settings: { veldor: { mainFunctionName: name } } });
}

// Runs the server where a program of `size` bytes is best served: the
// server left behind is shut down and exits, and the client starts again
// on the other.
export function placeServer(size) {
  const here = onPage ? size <= ON_PAGE_LIMIT : size < LSP_BACK;
  if (here === onPage || !engine.worker) return;
  const left = onPage;
  for (const [id, method] of [[0, 'shutdown'], [null, 'exit']]) {
    const message = JSON.stringify(id === null ? { jsonrpc: '2.0', method } : { jsonrpc: '2.0', id, method });
    sendInOrder(message, left);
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
  sentName = DEFAULT_MAIN_NAME;
  setMainName(name);
}

// Starts the client on the server of the engine (engine_client.js, once
// started).
export function startLanguageServer() {
  // The client's notifications, but for one that holds a long text, whose
  // JSON is written a piece at a time (jsonOf); both in the order sent.
  const notifyAtOnce = client.notification.bind(client);
  client.notification = (method, params) => {
    const holder = longTextIn(params);
    if (!holder || !client.transport) {
      notifyAtOnce(method, params);
      return;
    }
    client.initializing.then(() => {
      const here = onPage;
      sendInOrder(jsonOf({ jsonrpc: '2.0', method, params }, holder), here);
    });
  };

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

  client.connect(transport);
}
