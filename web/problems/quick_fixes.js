// The quick fixes of the problems listed, as the language server offers
// them (its codeAction, lsp/code_actions.cc): the page asks the server,
// as every other editor does, and applies the edits it answers with. A
// fix is the server's preferred one for a finding: the first it offers.
import { LSPPlugin } from '@codemirror/lsp-client';
import { client, PROGRAM_URI } from '../structure/lsp_transport.js';

// Asks the server for the quick fixes from `from` to `to` of `view`'s
// text, and resolves to the first fix of each finding of `kind` there:
// [{ title, at, changes }], `at` where the finding starts and `changes`
// ({ from, to, insert }, in order) in the positions of `doc`, the text
// they were made for; [] where the server offers none or cannot answer.
function askFixes(view, kind, from, to) {
  const plugin = LSPPlugin.get(view);
  if (!plugin) return Promise.resolve({ doc: view.state.doc, fixes: [] });
  client.sync();
  const doc = view.state.doc;
  return client.withMapping((mapping) => client.request('textDocument/codeAction', {
    textDocument: { uri: PROGRAM_URI },
    range: { start: plugin.toPosition(from, doc), end: plugin.toPosition(to, doc) },
    context: { diagnostics: [], only: ['quickfix'] },
  }).then((actions) => {
    const fixes = [];
    const seen = new Set();
    for (const action of actions || []) {
      const diagnostic = action.diagnostics && action.diagnostics[0];
      const edits = action.edit && action.edit.changes && action.edit.changes[PROGRAM_URI];
      if (!diagnostic || diagnostic.code !== kind || !edits || !edits.length) continue;
      const at = mapping.mapPosition(PROGRAM_URI, diagnostic.range.start);
      if (seen.has(at)) continue;
      seen.add(at);
      const changes = edits.map((edit) => ({
        from: mapping.mapPosition(PROGRAM_URI, edit.range.start),
        to: mapping.mapPosition(PROGRAM_URI, edit.range.end),
        insert: edit.newText,
      })).sort((a, b) => a.from - b.from);
      fixes.push({ title: action.title, at, changes });
    }
    return { doc: view.state.doc, fixes };
  })).catch((e) => {
    console.warn('[lsp] ' + (e && e.message || e));
    return { doc, fixes: [] };
  });
}

// The server's fix of the finding of `kind` on the token from `from` to
// `to`: resolves to { title, doc, changes }, or null where it offers none.
export async function fixOf(view, kind, from, to) {
  const { doc, fixes } = await askFixes(view, kind, from, to);
  const fix = fixes.find((f) => f.at === from);
  return fix ? { title: fix.title, doc, changes: fix.changes } : null;
}

// The server's fixes of every finding of `kind` in the text of `view`, as
// one change: resolves to { doc, changes, count }, `count` the findings
// fixed, a token's fix left out where it would overlap one before it.
export async function fixesOfKind(view, kind) {
  const { doc, fixes } = await askFixes(view, kind, 0, view.state.doc.length);
  const changes = [];
  let count = 0;
  let end = -1;
  for (const fix of fixes.sort((a, b) => a.at - b.at)) {
    if (fix.changes[0].from < end) continue;
    changes.push(...fix.changes);
    end = fix.changes[fix.changes.length - 1].to;
    count++;
  }
  return { doc, changes, count };
}
