// The VELDOR extension, in node's extension host (extension.js) and in a
// browser's (web.js) alike: the language server for the programs of each
// folder, built into the extension (the engine's server in WebAssembly)
// or, in node, an installed VELDOR-lsp; which plain-text files are
// programs; and the commands Convert, Format and Treat this file as a
// program.
'use strict';
const vscode = require('vscode');
const { EngineClient } = require('./engine_client.js');
const { outputPathBeside, convertProgram } = require('./convert.js');

const LANGUAGE = 'veldor';

// The running clients, one for each place whose programs share a server
// and a main function's name (placeOf).
const clients = new Map();
let log = null;        // the output channel: the servers' logs and the converter's messages
let converter = null;  // the engine Convert runs in, made on first use
// What the host gives: `makeEngine`, a new engine at each call, and
// `installedClient(command, id, name, clientOptions)`, a client of the
// installed server `command`, or null where no process can be started.
let host = null;

function activate(context) {
  log = vscode.window.createOutputChannel('VELDOR');
  context.subscriptions.push(
    log,
    vscode.commands.registerCommand('veldor.convert', () => convert(false)),
    vscode.commands.registerCommand('veldor.convertTo', () => convert(true)),
    vscode.commands.registerCommand('veldor.format', format),
    vscode.commands.registerCommand('veldor.treatAsProgram', treatAsProgram),
    vscode.workspace.onDidOpenTextDocument(opened),
    vscode.workspace.onDidChangeWorkspaceFolders(() => restartClients()),
    vscode.workspace.onDidChangeConfiguration((change) => {
      if (change.affectsConfiguration('veldor.server.path')) restartClients();
      if (change.affectsConfiguration('veldor.programFiles')) vscode.workspace.textDocuments.forEach(opened);
    }));
  vscode.workspace.textDocuments.forEach(opened);
}

function deactivate() {
  return stopClients();
}

// A document just opened: a plain-text file that the setting
// veldor.programFiles names becomes a program (and opens again as one); a
// program that can be edited gets the server of its place.
function opened(document) {
  if (document.languageId === 'plaintext' && isProgramFile(document)) {
    vscode.languages.setTextDocumentLanguage(document, LANGUAGE);
    return;
  }
  if (document.languageId === LANGUAGE && isEditable(document.uri)) startClient(placeOf(document.uri));
}

// Whether a document at `uri` can be edited: an untitled one, or one of a
// file system that can be written. A read-only one (an old version in a
// diff, of the scheme git) gets no server, whose findings would stand in
// the Problems view beside the program's own.
function isEditable(uri) {
  return uri.scheme === 'untitled' || vscode.workspace.fs.isWritableFileSystem(uri.scheme) !== false;
}

// Whether `document` matches one of the patterns of veldor.programFiles.
function isProgramFile(document) {
  const patterns = vscode.workspace.getConfiguration('veldor').get('programFiles') || [];
  return patterns.some((pattern) => typeof pattern === 'string' && pattern !== '' &&
    vscode.languages.match({ pattern }, document) > 0);
}

// The workspace folders, outermost first.
function foldersOutermostFirst() {
  return [...(vscode.workspace.workspaceFolders || [])]
    .sort((a, b) => a.uri.toString().length - b.uri.toString().length);
}

// Where a document's server belongs: the outermost workspace folder that
// holds it (so that nested folders share one server and no program has
// two); else, for a file outside every folder, the folder it is in (its
// own files alone: never those of a workspace folder); else, for an
// untitled document, all untitled ones. { key, selector, scope, label }:
// `scope` is what the settings are read for.
function placeOf(uri) {
  if (uri.scheme === 'untitled')
    return { key: 'untitled:', selector: [{ scheme: 'untitled', language: LANGUAGE }], scope: undefined, label: 'untitled' };
  const inner = vscode.workspace.getWorkspaceFolder(uri);
  const folder = inner && foldersOutermostFirst().find((f) =>
    f === inner || inner.uri.toString().startsWith(f.uri.toString().replace(/\/?$/, '/')));
  if (folder) {
    return {
      key: folder.uri.toString(),
      selector: [{ scheme: folder.uri.scheme, language: LANGUAGE, pattern: new vscode.RelativePattern(folder, '**/*') }],
      scope: folder.uri,
      folder,
      label: folder.name,
    };
  }
  const directory = vscode.Uri.joinPath(uri, '..');
  return {
    key: directory.toString(),
    selector: [{ scheme: uri.scheme, language: LANGUAGE, pattern: new vscode.RelativePattern(directory, '*') }],
    scope: uri,
    label: directory.path,
  };
}

// The section veldor of the settings as the server reads it, for `scope`.
function serverSettings(scope) {
  const settings = vscode.workspace.getConfiguration('veldor', scope);
  return { mainFunctionName: settings.get('mainFunctionName'), programs: settings.get('programs') || [] };
}

// A client of the server that veldor.server.path names, over its
// standard input and output, where the host can start it; else of the
// engine's server, in memory.
function newClient(name, clientOptions) {
  const command = (vscode.workspace.getConfiguration('veldor').get('server.path') || '').trim();
  if (command !== '' && host.installedClient)
    return host.installedClient(command, LANGUAGE, name, clientOptions);
  if (command !== '')
    log.appendLine(`veldor.server.path is set, but this host starts no process: the built-in server runs.`);
  return new EngineClient(LANGUAGE, name, clientOptions, host.makeEngine);
}

// Starts the client of `place`, unless it runs already.
function startClient(place) {
  if (clients.has(place.key)) return;
  const client = newClient(`VELDOR (${place.label})`, {
    documentSelector: place.selector,
    workspaceFolder: place.folder,
    outputChannel: log,
    // VS Code ends a line at CR LF, LF and a lone CR, as the protocol does.
    initializationOptions: Object.assign({ lineEnds: 'protocol' }, serverSettings(place.scope)),
    synchronize: { configurationSection: 'veldor' },
    middleware: {
      workspace: {
        // The server asks for its section: it is given its place's (a
        // folder's own main function name, where it has one).
        configuration: (params) => params.items.map((item) =>
          item.section === 'veldor' ? serverSettings(item.scopeUri ? vscode.Uri.parse(item.scopeUri) : place.scope) : null),
      },
    },
  });
  clients.set(place.key, client);
  client.start().catch((error) => log.appendLine(`The server for ${place.label} did not start: ${error && error.message || error}`));
}

// Stops every client.
function stopClients() {
  const stopping = [...clients.values()].map((client) => client.stop().catch(() => {}));
  clients.clear();
  return Promise.all(stopping);
}

// Starts the servers again, each for the programs open in its place: after
// a change of veldor.server.path or of the workspace's folders.
async function restartClients() {
  await stopClients();
  vscode.workspace.textDocuments.forEach(opened);
}

// The document of the active editor, where it is a program; else a
// message says so and gives undefined.
function activeProgram() {
  const editor = vscode.window.activeTextEditor;
  if (!editor || editor.document.languageId !== LANGUAGE) {
    vscode.window.showErrorMessage('VELDOR: the active editor holds no program.');
    return undefined;
  }
  return editor.document;
}

// Convert: the program of the active editor through the converter, with
// its folder's main function name, into NAME.out beside it, or where the
// user chooses (`choose`, an untitled program, a program that is itself
// named so). The file is saved first and converted from its bytes on
// disk, as VELDOR reads them; the output is written only where the run
// ended with status 0, and never over the program itself.
async function convert(choose) {
  const document = activeProgram();
  if (!document) return;
  if (!document.isUntitled && document.isDirty && !await document.save()) {
    vscode.window.showErrorMessage('VELDOR: the program could not be saved, so it was not converted.');
    return;
  }
  const bytes = document.isUntitled
    ? new TextEncoder().encode(document.getText())
    : await vscode.workspace.fs.readFile(document.uri);
  const name = vscode.workspace.getConfiguration('veldor', document.uri).get('mainFunctionName');
  const same = (uri) => uri.toString() === document.uri.toString();
  let target = document.isUntitled ? undefined : document.uri.with({ path: outputPathBeside(document.uri.path) });
  if (choose || !target || same(target)) {
    target = await vscode.window.showSaveDialog({
      title: 'VELDOR: Convert to',
      defaultUri: target,
      filters: { 'Converted programs': ['out'], 'All files': ['*'] },
    });
    if (!target) return;
  }
  if (same(target)) {
    vscode.window.showErrorMessage('VELDOR: the output cannot replace the program itself.');
    return;
  }
  if (!converter) converter = host.makeEngine();
  let result;
  try {
    result = await convertProgram(converter, bytes, name);
  } catch (error) {
    converter = null;
    vscode.window.showErrorMessage(`VELDOR: the converter stopped: ${error && error.message || error}`);
    return;
  }
  const shown = vscode.workspace.asRelativePath(target);
  if (result.messages !== '') {
    log.appendLine(`VELDOR ${vscode.workspace.asRelativePath(document.uri)} ${shown} ${name}:`);
    log.appendLine(result.messages.replace(/\r?\n$/, ''));
  }
  if (result.status !== 0 || !result.output) {
    const message = result.messages.trim().split('\n')[0] || 'the conversion failed';
    vscode.window.showErrorMessage(`VELDOR: ${message} (status ${result.status}); ${shown} was not written.`);
    return;
  }
  await vscode.workspace.fs.writeFile(target, result.output);
  if (result.messages !== '') {
    log.show(true);
    vscode.window.showWarningMessage(`VELDOR: converted into ${shown}, with warnings (see the output VELDOR).`);
  } else {
    vscode.window.showInformationMessage(`VELDOR: converted into ${shown}.`);
  }
}

// Format: the program laid out as VELDOR-format lays it out, by the
// server's formatting of the whole document.
async function format() {
  if (activeProgram()) await vscode.commands.executeCommand('editor.action.formatDocument');
}

// Treat this file as a program: the document of the active editor opens
// as a program, whatever its name.
async function treatAsProgram() {
  const editor = vscode.window.activeTextEditor;
  if (!editor) {
    vscode.window.showErrorMessage('VELDOR: no file is open.');
    return;
  }
  await vscode.languages.setTextDocumentLanguage(editor.document, LANGUAGE);
}

// The extension for a host that gives `given` (see `host`).
function extension(given) {
  return {
    activate: (context) => {
      host = given;
      activate(context);
    },
    deactivate,
  };
}

module.exports = { extension };
