// A stand-in for the `vscode` module, enough of it for the extension and
// its language client to activate, start their servers and run their
// commands under node: documents, settings, folders, diagnostics and
// files as plain data the test sets and reads. What it does not model is
// a class that keeps its arguments, or a function that gives a
// Disposable; languages.match reads `**/` and `*` in a pattern only.
'use strict';
const fs = require('fs');
const path = require('path');

class Disposable {
  constructor(dispose) { this.disposeOf = dispose; }
  dispose() { if (this.disposeOf) this.disposeOf(); }
  static from(...items) { return new Disposable(() => items.forEach((i) => i && i.dispose && i.dispose())); }
}

class EventEmitter {
  constructor() {
    this.listeners = [];
    this.event = (listener) => {
      this.listeners.push(listener);
      return new Disposable(() => { this.listeners = this.listeners.filter((l) => l !== listener); });
    };
  }
  fire(value) { for (const listener of [...this.listeners]) listener(value); }
  dispose() { this.listeners = []; }
}

class Uri {
  constructor(scheme, uriPath) { Object.assign(this, { scheme, path: uriPath, authority: '', query: '', fragment: '' }); }
  get fsPath() { return this.path; }
  static file(filePath) { return new Uri('file', filePath); }
  static parse(text) {
    const [, scheme, rest] = /^([a-z-]+):(?:\/\/[^/]*)?(.*)$/.exec(text);
    return new Uri(scheme, decodeURIComponent(rest));
  }
  static joinPath(uri, ...parts) { return new Uri(uri.scheme, path.posix.join(uri.path, ...parts)); }
  with(change) { return new Uri(change.scheme || this.scheme, change.path || this.path); }
  toString() { return `${this.scheme}://${encodeURI(this.path)}`; }
  toJSON() { return this.toString(); }
}

class Position { constructor(line, character) { Object.assign(this, { line, character }); } }
class Range {
  constructor(a, b, c, d) {
    if (typeof a === 'number') [a, b] = [new Position(a, b), new Position(c, d)];
    Object.assign(this, { start: a, end: b });
  }
}
class Diagnostic { constructor(range, message, severity) { Object.assign(this, { range, message, severity }); } }
class RelativePattern {
  constructor(base, pattern) { this.baseUri = base.uri || base; this.pattern = pattern; }
}
class CancellationTokenSource {
  constructor() { this.token = { isCancellationRequested: false, onCancellationRequested: () => new Disposable() }; }
  cancel() {}
  dispose() {}
}
const codeActionKind = (value) => ({ value, append: (part) => codeActionKind(value ? `${value}.${part}` : part), contains: () => true, intersects: () => true });

// What the test sets and reads.
const state = {
  documents: [],
  folders: [],
  settings: {},              // 'veldor.mainFunctionName' → value, for every scope
  folderSettings: new Map(), // folder path → { 'veldor.…': value }
  diagnostics: new Map(),    // uri text → [Diagnostic]
  commands: new Map(),
  messages: [],              // [kind, text] of the window's messages
  formatters: [],            // [selector, provider] of the formatting providers
  applied: [],               // the edits the last Format Document applied: { document, edits }
  saveDialog: undefined,     // the Uri the save dialog gives
  published: new EventEmitter(),
};
const opened = new EventEmitter();
const closed = new EventEmitter();

// A document of the file at `filePath`, read as Latin-1, so that each
// byte is one character.
function documentOf(filePath, languageId) {
  const text = fs.readFileSync(filePath, 'latin1');
  return {
    uri: Uri.file(filePath), fileName: filePath, languageId, version: 1, isDirty: false,
    isUntitled: false, isClosed: false, lineCount: text.split('\n').length,
    getText: () => text, save: async () => true,
  };
}

// Whether the glob `pattern` (`**/` and `*` read) matches `filePath`.
function globMatches(pattern, filePath) {
  const source = pattern.split('**/').map((part) => part.split('*').map((p) => p.replace(/[.+?^${}()|[\]\\]/g, '\\$&')).join('[^/]*')).join('(?:.*/)?');
  return new RegExp(`(^|/)${source}$`).test(filePath);
}

function filterMatches(filter, document) {
  if (typeof filter === 'string') return filter === document.languageId;
  if (filter.language && filter.language !== document.languageId) return false;
  if (filter.scheme && filter.scheme !== document.uri.scheme) return false;
  if (!filter.pattern) return true;
  if (typeof filter.pattern === 'string') return globMatches(filter.pattern, document.uri.path);
  const base = filter.pattern.baseUri.path.replace(/\/?$/, '/');
  return document.uri.path.startsWith(base) && globMatches(filter.pattern.pattern, document.uri.path.slice(base.length));
}

function configuration(section, scope) {
  if (scope && scope.uri) scope = scope.uri;  // a document, or a folder
  const folder = scope && state.folders.find((f) => scope.path === f.uri.path || scope.path.startsWith(`${f.uri.path}/`));
  const own = (folder && state.folderSettings.get(folder.uri.path)) || {};
  return {
    get: (key, fallback) => {
      const name = section ? `${section}.${key}` : key;
      if (name in own) return own[name];
      return name in state.settings ? state.settings[name] : fallback;
    },
    has: () => false, inspect: () => undefined, update: async () => {},
  };
}

// Anything else a module asks for: a class for a capitalised name, else a
// function that gives a Disposable.
const withRest = (object) => new Proxy(object, {
  get: (target, key) => {
    if (key in target || typeof key !== 'string') return target[key];
    if (/^[A-Z]/.test(key)) return (target[key] = class { constructor(...args) { this.args = args; } });
    return () => new Disposable();
  },
});

const api = {
  version: '1.100.0',
  Disposable, EventEmitter, Uri, Position, Range, Diagnostic, RelativePattern, CancellationTokenSource,
  CodeActionKind: { Empty: codeActionKind(''), QuickFix: codeActionKind('quickfix'), Refactor: codeActionKind('refactor'), Source: codeActionKind('source'), SourceOrganizeImports: codeActionKind('source.organizeImports'), SourceFixAll: codeActionKind('source.fixAll') },
  DiagnosticSeverity: { Error: 0, Warning: 1, Information: 2, Hint: 3 },
  ProgressLocation: { SourceControl: 1, Window: 10, Notification: 15 },
  UIKind: { Desktop: 1, Web: 2 },
  env: { appName: 'fake', language: 'en', uiKind: 1, machineId: 'fake', sessionId: 'fake' },
  window: withRest({
    activeTextEditor: undefined, visibleTextEditors: [],
    createOutputChannel: (name) => ({ name, append() {}, appendLine() {}, show() {}, clear() {}, replace() {}, dispose() {} }),
    showErrorMessage: async (text) => { state.messages.push(['error', text]); },
    showWarningMessage: async (text) => { state.messages.push(['warning', text]); },
    showInformationMessage: async (text) => { state.messages.push(['information', text]); },
    showSaveDialog: async () => state.saveDialog,
  }),
  workspace: withRest({
    get workspaceFolders() { return state.folders; },
    get textDocuments() { return state.documents; },
    notebookDocuments: [],
    getWorkspaceFolder: (uri) => state.folders.find((f) => uri.scheme === f.uri.scheme && uri.path.startsWith(`${f.uri.path}/`)),
    getConfiguration: configuration,
    onDidOpenTextDocument: opened.event,
    onDidCloseTextDocument: closed.event,
    asRelativePath: (uri) => {
      const folder = state.folders.find((f) => uri.path.startsWith(`${f.uri.path}/`));
      return folder ? uri.path.slice(folder.uri.path.length + 1) : uri.path;
    },
    fs: {
      readFile: async (uri) => new Uint8Array(fs.readFileSync(uri.path)),
      writeFile: async (uri, bytes) => fs.writeFileSync(uri.path, bytes),
      isWritableFileSystem: (scheme) => (scheme === 'file' ? true : scheme === 'git' ? false : undefined),
    },
  }),
  languages: withRest({
    match: (selector, document) => ([].concat(selector).some((f) => filterMatches(f, document)) ? 10 : 0),
    registerDocumentFormattingEditProvider: (selector, provider) => {
      state.formatters.push([selector, provider]);
      return new Disposable(() => { state.formatters = state.formatters.filter(([, p]) => p !== provider); });
    },
    createDiagnosticCollection: (name) => ({
      name,
      set: (uri, diagnostics) => {
        state.diagnostics.set(uri.toString(), diagnostics || []);
        state.published.fire(uri.toString());
      },
      get: (uri) => state.diagnostics.get(uri.toString()),
      delete() {}, clear() {}, forEach() {}, has: () => false, dispose() {},
    }),
    // As VS Code does: the document closes and opens again in its new
    // language.
    setTextDocumentLanguage: async (document, languageId) => {
      const again = Object.assign({}, document, { languageId });
      state.documents[state.documents.indexOf(document)] = again;
      closed.fire(document);
      opened.fire(again);
      return again;
    },
  }),
  commands: withRest({
    registerCommand: (name, run) => {
      state.commands.set(name, run);
      return new Disposable(() => state.commands.delete(name));
    },
    executeCommand: async (name, ...args) => {
      if (state.commands.has(name)) return state.commands.get(name)(...args);
      // Format Document: the edits of the first provider for the active
      // document, with two spaces a level, as the editor's defaults.
      if (name === 'editor.action.formatDocument') {
        const { document } = api.window.activeTextEditor;
        const found = state.formatters.find(([selector]) => api.languages.match(selector, document) > 0);
        const edits = found ? await found[1].provideDocumentFormattingEdits(document,
          { tabSize: 2, insertSpaces: true }, new CancellationTokenSource().token) : null;
        state.applied.push({ document, edits });
      }
      return undefined;
    },
  }),
  extensions: withRest({ all: [] }),
};

module.exports = withRest(api);
module.exports.fake = {
  state, documentOf,
  // Opens `document` as VS Code does on opening a file.
  open(document) { state.documents.push(document); opened.fire(document); },
  // Makes the editor of `document` the active one.
  activate(document) { api.window.activeTextEditor = { document }; },
};
