// The language server against the protocol's own client library: a
// table of requests and their exact answers, the diagnostics of every
// open and change, positions in UTF-16 and UTF-8, the settings, and the
// lifecycle of the process, malformed input included.
//
// node --test tests/lsp/protocol_test.mjs (after npm ci --prefix
// tests/lsp); VELDOR_LSP_COMMAND and VELDOR_TEST_WRAPPER as client.mjs
// says, so that the same table runs against VELDOR-lsp.exe under wine;
// VELDOR_CHECK_COMMAND is the checker whose severities the diagnostics
// follow (build/VELDOR-check unless set).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { startClient, spawnServer, runServerSync, exitOf, within, until } from './client.mjs';
import * as fixtures from './fixtures.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const A = 'file:///w/loop.txt';
const B = 'file:///w/twice.txt';
const C = 'file:///w/pasted.txt';

// What a client of today offers; positions in UTF-16 alone.
const capabilities = {
  general: { positionEncodings: ['utf-16'] },
  workspace: { configuration: true },
  textDocument: {
    hover: { contentFormat: ['markdown', 'plaintext'] },
    documentSymbol: { hierarchicalDocumentSymbolSupport: true },
    rename: { prepareSupport: true },
    foldingRange: { lineFoldingOnly: true },
  },
};

// A diagnostic as the server sends it.
function diagnostic(code, message, [l1, c1, l2, c2]) {
  return {
    code, message, severity: 2, source: 'VELDOR-check',
    range: { start: { line: l1, character: c1 }, end: { line: l2, character: c2 } },
  };
}
// Each finding of `text` as build/VELDOR-check reports it: its kind and
// its severity in the protocol's numbers (error 1, warning 2).
function checkerSeverities(text) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veldor-lsp-'));
  const file = path.join(dir, 'in.txt');
  fs.writeFileSync(file, text);
  const checker = process.env.VELDOR_CHECK_COMMAND ||
    path.join(here, '..', '..', 'build', 'VELDOR-check');
  const report = spawnSync(checker, [file, 'MAIN'], { encoding: 'utf8' }).stdout;
  fs.rmSync(dir, { recursive: true });
  return report.split('\n').filter(Boolean).map((line) => {
    const [, severity, kind] = /: (error|warning): .* \[([a-z-]+)\]$/.exec(line);
    return [kind, severity === 'error' ? 1 : 2];
  });
}
const undefinedLabel = (name) => `no label ${name} in this file: on the calculator the jump evaluates that name and goes on, which only works if another program stores it; define the label or correct the name`;

// Each request, its params and the exact answer: a result, or
// { error: { code, message } }.
const table = [
  ["definition from a jump",
   "textDocument/definition",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":3,"character":23}},
   [{"range":{"end":{"character":11,"line":1},"start":{"character":7,"line":1}},"uri":"file:///w/loop.txt"}]],
  ["definition from a label",
   "textDocument/definition",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":1,"character":8}},
   [{"range":{"end":{"character":11,"line":1},"start":{"character":7,"line":1}},"uri":"file:///w/loop.txt"}]],
  ["definition from its keyword",
   "textDocument/definition",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":3,"character":16}},
   [{"range":{"end":{"character":11,"line":1},"start":{"character":7,"line":1}},"uri":"file:///w/loop.txt"}]],
  ["a jump to the main function reaches the first segment",
   "textDocument/definition",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":4,"character":21}},
   [{"range":{"end":{"character":0,"line":0},"start":{"character":0,"line":0}},"uri":"file:///w/loop.txt"}]],
  ["a label defined twice: the later first",
   "textDocument/definition",
   {"textDocument":{"uri":"file:///w/twice.txt"},"position":{"line":0,"character":33}},
   [{"range":{"end":{"character":23,"line":0},"start":{"character":22,"line":0}},"uri":"file:///w/twice.txt"},{"range":{"end":{"character":12,"line":0},"start":{"character":11,"line":0}},"uri":"file:///w/twice.txt"}]],
  ["no definition off a name",
   "textDocument/definition",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":0,"character":5}},
   []],
  ["references with the definition",
   "textDocument/references",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":1,"character":8},"context":{"includeDeclaration":true}},
   [{"range":{"end":{"character":11,"line":1},"start":{"character":7,"line":1}},"uri":"file:///w/loop.txt"},{"range":{"end":{"character":27,"line":3},"start":{"character":23,"line":3}},"uri":"file:///w/loop.txt"}]],
  ["references without it",
   "textDocument/references",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":1,"character":8},"context":{"includeDeclaration":false}},
   [{"range":{"end":{"character":27,"line":3},"start":{"character":23,"line":3}},"uri":"file:///w/loop.txt"}]],
  ["highlights: the label written, the jump read",
   "textDocument/documentHighlight",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":3,"character":23}},
   [{"kind":3,"range":{"end":{"character":11,"line":1},"start":{"character":7,"line":1}}},{"kind":2,"range":{"end":{"character":27,"line":3},"start":{"character":23,"line":3}}}]],
  ["the outline: one symbol a segment",
   "textDocument/documentSymbol",
   {"textDocument":{"uri":"file:///w/loop.txt"}},
   [{"detail":"main function","kind":12,"name":"MAIN","range":{"end":{"character":0,"line":1},"start":{"character":0,"line":0}},"selectionRange":{"end":{"character":0,"line":0},"start":{"character":0,"line":0}}},{"detail":"label","kind":12,"name":"LOOP","range":{"end":{"character":0,"line":5},"start":{"character":0,"line":1}},"selectionRange":{"end":{"character":11,"line":1},"start":{"character":7,"line":1}}},{"detail":"label","kind":12,"name":"DONE","range":{"end":{"character":3,"line":9},"start":{"character":0,"line":5}},"selectionRange":{"end":{"character":11,"line":5},"start":{"character":7,"line":5}}}]],
  ["prepareRename on a jump",
   "textDocument/prepareRename",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":3,"character":23}},
   {"placeholder":"LOOP","range":{"end":{"character":27,"line":3},"start":{"character":23,"line":3}}}],
  ["prepareRename off a name",
   "textDocument/prepareRename",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":0,"character":5}},
   {"error":{"code":-32803,"message":"only a label's name or a jump's can be renamed"}}],
  ["prepareRename on the main function",
   "textDocument/prepareRename",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":4,"character":21}},
   {"error":{"code":-32803,"message":"MAIN is the main function's name, which the editor's settings give: no label to rename"}}],
  ["rename a label with its jumps",
   "textDocument/rename",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":3,"character":23},"newName":"AGAIN"},
   {"changes":{"file:///w/loop.txt":[{"newText":"AGAIN","range":{"end":{"character":11,"line":1},"start":{"character":7,"line":1}}},{"newText":"AGAIN","range":{"end":{"character":27,"line":3},"start":{"character":23,"line":3}}}]}}],
  ["rename refused: \"\"",
   "textDocument/rename",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":3,"character":23},"newName":""},
   {"error":{"code":-32803,"message":"a label name cannot be empty"}}],
  ["rename refused: \"A B\"",
   "textDocument/rename",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":3,"character":23},"newName":"A B"},
   {"error":{"code":-32803,"message":"a label name cannot hold whitespace, which would end the name there"}}],
  ["rename refused: \"A\\tB\"",
   "textDocument/rename",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":3,"character":23},"newName":"A\tB"},
   {"error":{"code":-32803,"message":"a label name cannot hold whitespace, which would end the name there"}}],
  ["rename refused: \"\\\"x\"",
   "textDocument/rename",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":3,"character":23},"newName":"\"x"},
   {"error":{"code":-32803,"message":"a label name cannot hold a \", which would open a string"}}],
  ["rename refused: \"@x\"",
   "textDocument/rename",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":3,"character":23},"newName":"@x"},
   {"error":{"code":-32803,"message":"a label name cannot begin with @, which begins a comment"}}],
  ["rename refused: \"MAIN\"",
   "textDocument/rename",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":3,"character":23},"newName":"MAIN"},
   {"error":{"code":-32803,"message":"MAIN is the main function's name: its segment would replace the first"}}],
  ["rename refused: \"DONE\"",
   "textDocument/rename",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":3,"character":23},"newName":"DONE"},
   {"error":{"code":-32803,"message":"DONE is the name of another label (line 6): the two would be one"}}],
  ["rename refused: \"a b\"",
   "textDocument/rename",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":3,"character":23},"newName":"a b"},
   {"error":{"code":-32803,"message":"a label name cannot hold a no-break space (U+00A0), which joins the name to the words around it"}}],
  ["rename refused: \"a\\rb\"",
   "textDocument/rename",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":3,"character":23},"newName":"a\rb"},
   {"error":{"code":-32803,"message":"a label name cannot hold a carriage return, which the reader drops"}}],
  ["rename refused: \"a\\u001ab\"",
   "textDocument/rename",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":3,"character":23},"newName":"a\u001ab"},
   {"error":{"code":-32803,"message":"a label name cannot hold a Ctrl-Z, which ends the input"}}],
  ["hover on a jump",
   "textDocument/hover",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":3,"character":23}},
   {"contents":{"kind":"markdown","value":"jump to label `LOOP`, line 2\n\n```\nGLABEL LOOP\n```"},"range":{"end":{"character":27,"line":3},"start":{"character":23,"line":3}}}],
  ["hover on a jump to no label",
   "textDocument/hover",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":4,"character":9}},
   {"contents":{"kind":"markdown","value":"no label `LOPP` in this file: on the calculator the jump evaluates that name and goes on"},"range":{"end":{"character":12,"line":4},"start":{"character":8,"line":4}}}],
  ["hover on a jump to the main function",
   "textDocument/hover",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":4,"character":21}},
   {"contents":{"kind":"markdown","value":"jump to the main function `MAIN`, the first segment, line 1\n\n```\n\\<< 1 'N' STO\n```"},"range":{"end":{"character":24,"line":4},"start":{"character":20,"line":4}}}],
  ["hover on a label",
   "textDocument/hover",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":1,"character":8}},
   {"contents":{"kind":"markdown","value":"label `LOOP`: 1 jump reaches it; it starts the segment stored under `LOOP`, lines 2-5."},"range":{"end":{"character":11,"line":1},"start":{"character":7,"line":1}}}],
  ["hover on a label defined again later",
   "textDocument/hover",
   {"textDocument":{"uri":"file:///w/twice.txt"},"position":{"line":0,"character":11}},
   {"contents":{"kind":"markdown","value":"label `A`: 1 jump reaches it; it starts the segment stored under `A`, line 1.\n\nOn the calculator the later definition, line 1, replaces its segment."},"range":{"end":{"character":12,"line":0},"start":{"character":11,"line":0}}}],
  ["hover on the label kept",
   "textDocument/hover",
   {"textDocument":{"uri":"file:///w/twice.txt"},"position":{"line":0,"character":22}},
   {"contents":{"kind":"markdown","value":"label `A`: 1 jump reaches it; it starts the segment stored under `A`, line 1.\n\nDefined 2 times: the calculator keeps this one, the last."},"range":{"end":{"character":23,"line":0},"start":{"character":22,"line":0}}}],
  ["no hover off a name",
   "textDocument/hover",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":0,"character":5}},
   null],
  ["completion in a jump's name",
   "textDocument/completion",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":4,"character":10}},
   {"isIncomplete":false,"items":[{"detail":"label, line 2","filterText":"LOOP","kind":3,"label":"LOOP","textEdit":{"newText":"LOOP","range":{"end":{"character":10,"line":4},"start":{"character":8,"line":4}}}},{"detail":"label, line 6","filterText":"DONE","kind":3,"label":"DONE","textEdit":{"newText":"DONE","range":{"end":{"character":10,"line":4},"start":{"character":8,"line":4}}}},{"detail":"main function","filterText":"MAIN","kind":3,"label":"MAIN","textEdit":{"newText":"MAIN","range":{"end":{"character":10,"line":4},"start":{"character":8,"line":4}}}}]}],
  ["completion behind GOTOGL at the end",
   "textDocument/completion",
   {"textDocument":{"uri":"file:///w/pasted.txt"},"position":{"line":0,"character":40}},
   {"isIncomplete":false,"items":[{"detail":"label, line 1","filterText":"X","kind":3,"label":"X","textEdit":{"newText":"X","range":{"end":{"character":35,"line":0},"start":{"character":34,"line":0}}}},{"detail":"main function","filterText":"MAIN","kind":3,"label":"MAIN","textEdit":{"newText":"MAIN","range":{"end":{"character":35,"line":0},"start":{"character":34,"line":0}}}}]}],
  ["completion of the keywords",
   "textDocument/completion",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":0,"character":6}},
   {"isIncomplete":false,"items":[{"detail":"GLABEL name: a label, where a segment begins","filterText":"GLABEL","kind":14,"label":"GLABEL","textEdit":{"newText":"GLABEL","range":{"end":{"character":6,"line":0},"start":{"character":6,"line":0}}}},{"detail":"GOTOGL name: a jump to the label","filterText":"GOTOGL","kind":14,"label":"GOTOGL","textEdit":{"newText":"GOTOGL","range":{"end":{"character":6,"line":0},"start":{"character":6,"line":0}}}}]}],
  ["no completion in a string",
   "textDocument/completion",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":2,"character":3}},
   {"isIncomplete":false,"items":[]}],
  ["folding: the program and the string over two lines",
   "textDocument/foldingRange",
   {"textDocument":{"uri":"file:///w/loop.txt"}},
   [{"endLine":8,"startLine":0},{"endLine":8,"startLine":7}]],
  ["semantic tokens",
   "textDocument/semanticTokens/full",
   {"textDocument":{"uri":"file:///w/loop.txt"}},
   {"data":[0,0,3,2,0,0,4,1,5,0,1,0,6,0,0,0,7,4,1,1,1,1,6,3,0,0,9,1,5,0,1,6,2,5,0,0,10,6,0,0,0,7,4,1,0,1,1,6,0,0,0,7,4,1,0,0,5,6,0,0,0,7,4,1,0,1,0,6,0,0,0,7,4,1,1,1,2,11,4,0,1,2,4,3,0,1,0,6,3,0,0,7,6,0,0,0,7,4,1,0,0,5,5,5,0,1,0,3,2,0]}],
  ["semantic tokens of a range",
   "textDocument/semanticTokens/range",
   {"textDocument":{"uri":"file:///w/loop.txt"},"range":{"start":{"line":7,"character":0},"end":{"line":8,"character":9}}},
   {"data":[7,2,4,3,0,1,0,6,3,0,0,7,6,0,0]}],
  ["the nearest name for an undefined label",
   "textDocument/codeAction",
   {"textDocument":{"uri":"file:///w/loop.txt"},"range":{"start":{"line":4,"character":9},"end":{"line":4,"character":9}},"context":{"diagnostics":[]}},
   [{"diagnostics":[{"code":"undefined-label","message":"no label LOPP in this file: on the calculator the jump evaluates that name and goes on, which only works if another program stores it; define the label or correct the name","range":{"end":{"character":12,"line":4},"start":{"character":8,"line":4}},"severity":2,"source":"VELDOR-check"}],"edit":{"changes":{"file:///w/loop.txt":[{"newText":"LOOP","range":{"end":{"character":12,"line":4},"start":{"character":8,"line":4}}}]}},"isPreferred":true,"kind":"quickfix","title":"Change LOPP to LOOP"}]],
  ["no quick fix where none is asked for",
   "textDocument/codeAction",
   {"textDocument":{"uri":"file:///w/loop.txt"},"range":{"start":{"line":4,"character":9},"end":{"line":4,"character":9}},"context":{"diagnostics":[],"only":["refactor"]}},
   []],
  ["the fixes of a pasted program",
   "textDocument/codeAction",
   {"textDocument":{"uri":"file:///w/pasted.txt"},"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":99}},"context":{"diagnostics":[]}},
   [{"diagnostics":[{"code":"byte-order-mark","message":"the program begins with a byte-order mark (EF BB BF): it stays in the first token, so that a \\<< or an @ there is not read as one; save the file without it","range":{"end":{"character":1,"line":0},"start":{"character":0,"line":0}},"severity":2,"source":"VELDOR-check"}],"edit":{"changes":{"file:///w/pasted.txt":[{"newText":"","range":{"end":{"character":1,"line":0},"start":{"character":0,"line":0}}}]}},"isPreferred":true,"kind":"quickfix","title":"Remove the byte-order mark"},{"diagnostics":[{"code":"unclosed","message":"1 program opened with \\<< is never closed, the first of them here: the output will not load as one program; add the missing \\>>","range":{"end":{"character":5,"line":0},"start":{"character":2,"line":0}},"severity":2,"source":"VELDOR-check"}],"edit":{"changes":{"file:///w/pasted.txt":[{"newText":"\n\\>>\n","range":{"end":{"character":35,"line":0},"start":{"character":35,"line":0}}}]}},"isPreferred":true,"kind":"quickfix","title":"Add the missing \\>>"},{"diagnostics":[{"code":"no-break-space","message":"GLABEL\u00a0LOOP holds a no-break space (U+00A0, bytes C2 A0), which separates nothing: the words around it are one token, so that a keyword behind it is not read as one, and a keyword before it takes the next token as its name; replace it with a space","range":{"end":{"character":17,"line":0},"start":{"character":6,"line":0}},"severity":2,"source":"VELDOR-check"}],"edit":{"changes":{"file:///w/pasted.txt":[{"newText":" ","range":{"end":{"character":13,"line":0},"start":{"character":12,"line":0}}}]}},"isPreferred":true,"kind":"quickfix","title":"Replace the no-break space with a space"},{"diagnostics":[{"code":"pasted-glyph","message":"\u00ab1\u00bb holds a display glyph written in UTF-8 (U+00AB, U+00BB or U+2192: the guillemets or the arrow), which VELDOR and the calculator read as ordinary bytes; write \\<<, \\>> or \\-> instead","range":{"end":{"character":23,"line":0},"start":{"character":20,"line":0}},"severity":2,"source":"VELDOR-check"}],"edit":{"changes":{"file:///w/pasted.txt":[{"newText":"\\<<","range":{"end":{"character":21,"line":0},"start":{"character":20,"line":0}}},{"newText":"\\>>","range":{"end":{"character":23,"line":0},"start":{"character":22,"line":0}}}]}},"isPreferred":true,"kind":"quickfix","title":"Write the display glyphs as program text"},{"diagnostics":[{"code":"pasted-glyph","message":"\u2192A holds a display glyph written in UTF-8 (U+00AB, U+00BB or U+2192: the guillemets or the arrow), which VELDOR and the calculator read as ordinary bytes; write \\<<, \\>> or \\-> instead","range":{"end":{"character":26,"line":0},"start":{"character":24,"line":0}},"severity":2,"source":"VELDOR-check"}],"edit":{"changes":{"file:///w/pasted.txt":[{"newText":"\\->","range":{"end":{"character":25,"line":0},"start":{"character":24,"line":0}}}]}},"isPreferred":true,"kind":"quickfix","title":"Write the display glyph as program text"}]],
  ["formatting: the line end the file lacks",
   "textDocument/formatting",
   {"textDocument":{"uri":"file:///w/twice.txt"},"options":{"tabSize":4,"insertSpaces":true}},
   [{"newText":"\n","range":{"end":{"character":50,"line":0},"start":{"character":50,"line":0}}}]],
  ["formatting refused behind a lone CR where the client has not said how it counts lines",
   "textDocument/formatting",
   {"textDocument":{"uri":"file:///w/loop.txt"},"options":{"tabSize":2,"insertSpaces":true}},
   {"error":{"code":-32803,"message":"line 6 holds a carriage return with no line feed behind it, which ends a line for some editors and not for others, and this one has not said which: an edit behind it could land elsewhere, so none is made; the initialization option lineEnds says it (\"lf\": lines end at line feeds alone; \"protocol\": a lone carriage return ends one too)"}}],
  ["range formatting: the lines the range touches",
   "textDocument/rangeFormatting",
   {"textDocument":{"uri":"file:///w/loop.txt"},"range":{"start":{"line":3,"character":5},"end":{"line":3,"character":6}},"options":{"tabSize":3,"insertSpaces":true}},
   [{"newText":"   ","range":{"end":{"character":1,"line":3},"start":{"character":0,"line":3}}}]],
  ["formatting as typed: a new line's indentation",
   "textDocument/onTypeFormatting",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":2,"character":1},"ch":"\n","options":{"tabSize":2,"insertSpaces":true}},
   [{"newText":"  ","range":{"end":{"character":1,"line":2},"start":{"character":0,"line":2}}}]],
];

// Rename refused: whitespace of every kind, and the name of a jump that
// reaches another program, which a label of that name would take over.
const whitespaceRefused = {"error":{"code":-32803,"message":"a label name cannot hold whitespace, which would end the name there"}};
table.push(
  ["rename refused: \"A\\fB\"",
   "textDocument/rename",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":3,"character":23},"newName":"A\fB"},
   whitespaceRefused],
  ["rename refused: \"A\\nB\"",
   "textDocument/rename",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":3,"character":23},"newName":"A\nB"},
   whitespaceRefused],
  ["rename refused: \"A\\vB\"",
   "textDocument/rename",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":3,"character":23},"newName":"A\vB"},
   whitespaceRefused],
  ["rename refused: \"LOPP\", a jump to another program",
   "textDocument/rename",
   {"textDocument":{"uri":"file:///w/loop.txt"},"position":{"line":3,"character":23},"newName":"LOPP"},
   {"error":{"code":-32803,"message":"LOPP is the name of a jump to no label in this file (line 5), which reaches a program stored elsewhere: a label of that name would take the jump over, and its segment replace that program"}}],
);

test('every request of the table gets its exact answer', async () => {
  const client = await startClient({ capabilities });
  try {
    assert.equal(client.initialized.capabilities.positionEncoding, 'utf-16');
    await client.open(A, fixtures.loop);
    await client.open(B, fixtures.twice);
    await client.open(C, fixtures.pasted);
    for (const [title, method, params, answer] of table) {
      let got;
      try {
        got = await client.request(method, params);
      } catch (e) {
        got = { error: { code: e.code, message: e.message } };
      }
      assert.deepEqual(got, answer, title);
    }
  } finally {
    assert.equal(await client.stop(), 0);
  }
});

// The outline in columns, for a client that asks for it by the
// initialization option outline: the table's outline of the same text,
// field by field, each range as its four numbers, and which segment of
// each name is the one kept.
test('the outline in columns, as the initialization option asks', async () => {
  const client = await startClient({ capabilities, options: { outline: 'columns' } });
  try {
    await client.open(A, fixtures.loop);
    await client.open(B, fixtures.twice);
    const outline = (uri) => client.request('textDocument/documentSymbol', { textDocument: { uri } });
    assert.deepEqual(await outline(A), {
      names: ['MAIN', 'LOOP', 'DONE'],
      details: ['main function', 'label', 'label'],
      ranges: [0, 0, 1, 0, 1, 0, 5, 0, 5, 0, 9, 3],
      selectionRanges: [0, 0, 0, 0, 1, 7, 1, 11, 5, 7, 5, 11],
      kept: [true, true, true],
    });
    // A label defined twice is two segments, the later one kept, and one
    // named like the main function is a label's, kept after it.
    const twice = await outline(B);
    assert.deepEqual([twice.names, twice.details, twice.kept],
      [['MAIN', 'A', 'A', 'MAIN'], ['main function', 'label', 'label', 'label'],
        [false, false, true, true]]);
  } finally {
    assert.equal(await client.stop(), 0);
  }
});

// The checker's comments hold in the editor as in the checker: a name
// declared stored elsewhere, a kind switched off, a switch that switches
// nothing off; after each change, as the text then stands.
test('the checker\'s comments declare names and switch findings off', async () => {
  const client = await startClient({ capabilities });
  const D = 'file:///w/switches.txt';
  try {
    const text = '@ VELDOR-check: extern=LIB\n\\<< GOTOGL LIB\n' +
      '@ VELDOR-check: disable=undefined-label\nGOTOGL X GOTOGL Y \\>>\nGOTOGL Z\n';
    const opened = await client.open(D, text);
    assert.deepEqual(opened.diagnostics.map((d) => [d.code, d.range.start]), [
      ['undefined-label', { line: 4, character: 7 }]]);
    const changed = await client.change(D, 2, [
      { range: { start: { line: 3, character: 0 }, end: { line: 3, character: 17 } }, text: '' }]);
    assert.deepEqual(changed.diagnostics.map((d) => [d.code, d.range.start, d.range.end]), [
      ['unused-switch', { line: 2, character: 0 }, { line: 2, character: 39 }],
      ['undefined-label', { line: 4, character: 7 }, { line: 4, character: 8 }]]);
    // Hover and definition say where a name is declared.
    const at = { textDocument: { uri: D }, position: { line: 1, character: 11 } };
    const hover = await client.request('textDocument/hover', at);
    assert.deepEqual(hover.contents, { kind: 'markdown',
      value: 'jump to `LIB`, declared stored by another program, line 1\n\n```\n@ VELDOR-check: extern=LIB\n```' });
    assert.deepEqual(await client.request('textDocument/definition', at), [{ uri: D,
      range: { start: { line: 0, character: 0 }, end: { line: 0, character: 26 } } }]);
  } finally {
    assert.equal(await client.stop(), 0);
  }
});

test('every open and change is answered with its diagnostics', async () => {
  const client = await startClient({ capabilities });
  try {
    assert.deepEqual(await client.open(A, fixtures.loop), {
      uri: A, version: 1,
      diagnostics: [diagnostic('undefined-label', undefinedLabel('LOPP'), [4, 8, 4, 12])],
    });
    // Behind a character outside the BMP, two UTF-16 units.
    const changed = await client.change(A, 2, [
      { range: { start: { line: 2, character: 7 }, end: { line: 2, character: 7 } }, text: ' GOTOGL X' }]);
    assert.deepEqual(changed.diagnostics.map((d) => [d.message, d.range.start]), [
      [undefinedLabel('X'), { line: 2, character: 15 }],
      [undefinedLabel('LOPP'), { line: 4, character: 8 }],
    ]);
    // A change of the whole text, and one that leaves nothing to find.
    const whole = await client.change(A, 3, [{ text: '\\<< GLABEL LOPP \\>>' }]);
    assert.deepEqual(whole, { uri: A, version: 3, diagnostics: [] });
    const pasted = await client.open(C, fixtures.pasted);
    assert.deepEqual(pasted.diagnostics.map((d) => [d.code, d.range.start.character, d.range.end.character]), [
      ['byte-order-mark', 0, 1], ['unclosed', 2, 5], ['no-break-space', 6, 17],
      ['pasted-glyph', 20, 23], ['pasted-glyph', 24, 26]]);
    // Each severity as the checker's report line gives it.
    // A document closed takes its diagnostics with it.
    const closed = client.nextDiagnostics(C);
    client.connection.sendNotification('textDocument/didClose', { textDocument: { uri: C } });
    assert.deepEqual(await closed, { uri: C, diagnostics: [] });
    const premature = await client.open('file:///w/end.txt', '\\<< GOTOGL');
    assert.deepEqual(premature.diagnostics.map((d) => [d.code, d.severity]),
      checkerSeverities('\\<< GOTOGL'));
  } finally {
    assert.equal(await client.stop(), 0);
  }
});

test('positions count bytes where the client offers UTF-8', async () => {
  const client = await startClient({
    capabilities: { general: { positionEncodings: ['utf-8', 'utf-16'] } },
  });
  try {
    assert.equal(client.initialized.capabilities.positionEncoding, 'utf-8');
    await client.open(A, fixtures.loop);
    // \t " é € 😀 " is 1 + 1 + 2 + 3 + 4 + 1 bytes.
    const changed = await client.change(A, 2, [
      { range: { start: { line: 2, character: 12 }, end: { line: 2, character: 12 } }, text: ' GOTOGL X' }]);
    assert.deepEqual(changed.diagnostics[0].range,
      { start: { line: 2, character: 20 }, end: { line: 2, character: 21 } });
    const symbols = await client.request('textDocument/documentSymbol', { textDocument: { uri: A } });
    // No hierarchy offered: SymbolInformation.
    assert.deepEqual(symbols.map((s) => [s.name, s.location.range.start.line]),
      [['MAIN', 0], ['LOOP', 1], ['DONE', 5]]);
    // Folds by character where the client folds so: from the \<< to the
    // \>>, and over the string.
    assert.deepEqual(await client.request('textDocument/foldingRange', { textDocument: { uri: A } }), [
      { startLine: 0, startCharacter: 0, endLine: 9, endCharacter: 0 },
      { startLine: 7, startCharacter: 2, endLine: 8, endCharacter: 6 }]);
  } finally {
    assert.equal(await client.stop(), 0);
  }
});

test('the main function name comes from the options, then the settings', async () => {
  const client = await startClient({
    capabilities, options: { mainFunctionName: 'START' }, settings: { mainFunctionName: 'GO' },
  });
  try {
    const program = '\\<< GOTOGL START GOTOGL GO GOTOGL MAIN \\>>';
    // START from the options until the settings are asked for (after
    // initialized) and answered; the answer goes out before the document.
    await until(() => client.asked.length > 0, 'the server to ask for its settings');
    assert.equal(client.asked[0].items[0].section, 'veldor');
    const last = await client.open(A, program);
    assert.deepEqual(last.diagnostics.map((d) => d.message), [undefinedLabel('START'), undefinedLabel('MAIN')]);
  } finally {
    assert.equal(await client.stop(), 0);
  }
});

// A workspace folder of programs that live together, listed in the
// settings: one open, the others read from disk; paths that leave the
// folder and a file too long refused, and said so in the log.
const seesLinks = process.env.VELDOR_TEST_WRAPPER !== 'wine';
function workspaceFolder() {
  const dir = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), 'veldor-ws-')));
  const outside = fs.mkdtempSync(path.join(os.tmpdir(), 'veldor-out-'));
  fs.writeFileSync(path.join(outside, 'x.txt'), '\\<< GLABEL NONE \\>>\n');
  fs.writeFileSync(path.join(dir, 'a.txt'),
    '\\<<\n  GOTOGL BLOOP\n  GOTOGL B\n  GOTOGL NONE\nGLABEL SHARED\n  1\n\\>>\n');
  fs.mkdirSync(path.join(dir, 'lib'));
  fs.writeFileSync(path.join(dir, 'lib', 'b.txt'),
    '\\<< 2\nGLABEL BLOOP\n  GOTOGL SHARED\nGLABEL SHARED\n  3 \\>>\n');
  // Under wine the host's symbolic link is an ordinary file to the
  // server (the refusal of a link is held by the server's own unit test
  // there), so the link is listed only where the server sees one.
  if (seesLinks) fs.symlinkSync(path.join(outside, 'x.txt'), path.join(dir, 'out.txt'));
  fs.closeSync(fs.openSync(path.join(dir, 'big.txt'), 'w'));
  fs.truncateSync(path.join(dir, 'big.txt'), 64 * 1024 * 1024 + 1);
  // Each within the bound, but not both together.
  fs.writeFileSync(path.join(dir, 'wide.txt'), Buffer.alloc(33 * 1024 * 1024, ' '));
  fs.writeFileSync(path.join(dir, 'wider.txt'), Buffer.alloc(32 * 1024 * 1024, ' '));
  const programs = [{ file: 'a.txt', name: 'A' }, { file: 'lib/b.txt', name: 'B' },
    { file: '../x.txt', name: 'X' }, { file: path.join(outside, 'x.txt'), name: 'X' },
    { file: 'out.txt', name: 'X' }, { file: 'big.txt', name: 'X' }, { file: 'none.txt', name: 'X' },
    { file: 'wide.txt', name: 'W' }, { file: 'wider.txt', name: 'V' }].filter((p) => seesLinks || p.file !== 'out.txt');
  const remove = () => {
    fs.rmSync(dir, { recursive: true });
    fs.rmSync(outside, { recursive: true });
  };
  return { dir, uri: (file) => pathToFileURL(path.join(dir, file)).href, programs, remove };
}

// Each line of VELDOR-check's report on the programs `pairs` together,
// run in `dir`, for `file`: [line, column, kind, message] as the report
// gives them.
function checkedTogether(dir, pairs, file) {
  const checker = process.env.VELDOR_CHECK_COMMAND ||
    path.join(here, '..', '..', 'build', 'VELDOR-check');
  const report = spawnSync(checker, pairs.flatMap((p) => [p.file, p.name]),
    { encoding: 'utf8', cwd: dir }).stdout;
  return report.split('\n').filter((line) => line.startsWith(file + ':')).map((line) => {
    const [, l, c, message, kind] = /^[^:]+:(\d+):(\d+): \w+: (.*) \[([a-z-]+)\]$/.exec(line);
    return [Number(l), Number(c), kind, message];
  });
}
// The diagnostics of a program of ASCII alone as the checker's report
// lines give them (columns counted from 1).
const asReported = (diagnostics) => diagnostics.map((d) =>
  [d.range.start.line + 1, d.range.start.character + 1, d.code, d.message]);

test('the programs the settings list are judged together, open or on disk, as the checker judges them', async () => {
  const ws = workspaceFolder();
  const A = ws.uri('a.txt');
  const B = ws.uri('lib/b.txt');
  const watching = { workspace: { didChangeWatchedFiles: { dynamicRegistration: true, relativePatternSupport: true } } };
  const client = await startClient({ capabilities: watching, rootUri: pathToFileURL(ws.dir).href,
    options: { programs: ws.programs } });
  try {
    // The client is asked to watch the programs inside the folder (one
    // too long may shrink, one missing be made), and no other file.
    await until(() => client.registered.length > 0, 'the server to ask for the programs\' files watched');
    assert.deepEqual(client.registered[0].registrations, [{
      id: 'veldor-programs', method: 'workspace/didChangeWatchedFiles',
      registerOptions: { watchers: ['a.txt', 'lib/b.txt', 'big.txt', 'none.txt', 'wide.txt', 'wider.txt'].map((pattern) =>
        ({ globPattern: { baseUri: pathToFileURL(ws.dir).href, pattern } })) } }]);
    const together = ws.programs.slice(0, 2);
    const opened = await client.open(A, fs.readFileSync(path.join(ws.dir, 'a.txt'), 'utf8'));
    // BLOOP and B are stored by lib/b.txt, NONE by no program listed:
    // x.txt is outside the folder.
    assert.deepEqual(asReported(opened.diagnostics), checkedTogether(ws.dir, together, 'a.txt'));
    assert.deepEqual(opened.diagnostics.map((d) => [d.code, d.message]), [
      ['undefined-label', undefinedLabel('NONE')],
      ['segment-clash', 'segment SHARED is stored by lib/b.txt too (line 4): on the calculator the program loaded later replaces it; rename one of them']]);
    assert.deepEqual(client.logged.map((m) => [m.type, m.message]), [
      [2, 'The program ../x.txt is not read: a path through .., which may leave the workspace folder'],
      [2, `The program ${ws.programs[3].file} is not read: an absolute path: the files are named relative to the workspace folder`],
      ...(seesLinks ? [[2, 'The program out.txt is not read: a symbolic link that leads out of the workspace folder']] : []),
      [2, 'The program big.txt is not read: it is longer than 67108864 bytes, the most a message may be'],
      [2, 'The program none.txt is not read: there is no such file'],
      [2, 'The program wider.txt is not read: with the programs read before it, more than 67108864 bytes would be held from disk']]);
    // Definition, references and hover reach the program on disk.
    const at = (line, character) => ({ textDocument: { uri: A }, position: { line, character } });
    assert.deepEqual(await client.request('textDocument/definition', at(1, 10)),
      [{ uri: B, range: range(1, 7, 1, 12) }]);
    assert.deepEqual(await client.request('textDocument/definition', at(2, 10)),
      [{ uri: B, range: range(0, 0, 0, 0) }]);
    assert.deepEqual(await client.request('textDocument/references', { ...at(4, 8), context: { includeDeclaration: true } }), [
      { uri: A, range: range(4, 7, 4, 13) },
      { uri: B, range: range(2, 9, 2, 15) }, { uri: B, range: range(3, 7, 3, 13) }]);
    const hover = await client.request('textDocument/hover', at(1, 10));
    assert.deepEqual(hover.contents, { kind: 'plaintext',
      value: 'jump to BLOOP, a label of the program lib/b.txt in this workspace, line 2\n\n    GLABEL BLOOP' });
    const label = await client.request('textDocument/hover', at(4, 8));
    assert.match(label.contents.value, /The program lib\/b.txt stores it too, line 4: on the calculator the program loaded later replaces its segment\.$/);

    // Changed on disk: read again when the client says so.
    fs.writeFileSync(path.join(ws.dir, 'lib', 'b.txt'), '\\<< GLABEL NONE \\>>\n');
    let next = client.nextDiagnostics(A);
    client.connection.sendNotification('workspace/didChangeWatchedFiles',
      { changes: [{ uri: B, type: 2 }] });
    assert.deepEqual((await next).diagnostics.map((d) => [d.code, d.message]),
      [['undefined-label', undefinedLabel('BLOOP')]]);
    // Opened, its text wins over the disk's, and both are judged by it,
    // as the checker judges the same texts.
    const bText = '\\<< GLABEL BLOOP GLABEL A \\>>\n';
    next = client.nextDiagnostics(A);
    const b = await client.open(B, bText);
    fs.writeFileSync(path.join(ws.dir, 'lib', 'b.txt'), bText);
    assert.deepEqual(asReported(b.diagnostics), checkedTogether(ws.dir, together, 'lib/b.txt'));
    assert.deepEqual(asReported((await next).diagnostics), checkedTogether(ws.dir, together, 'a.txt'));
    assert.deepEqual(b.diagnostics.map((d) => d.code), ['segment-clash']);
    // A change of one is a new judgment of the other: the main function
    // of a.txt, stored by a label of lib/b.txt, clashes at its start.
    next = client.nextDiagnostics(A);
    await client.change(B, 2, [{ range: range(0, 4, 0, 17), text: '' }]);
    assert.deepEqual((await next).diagnostics.map((d) => [d.range.start, d.message]), [
      [{ line: 0, character: 0 }, 'segment A is stored by lib/b.txt too (line 1): on the calculator the program loaded later replaces it; rename one of them'],
      [{ line: 1, character: 9 }, undefinedLabel('BLOOP')], [{ line: 3, character: 9 }, undefinedLabel('NONE')]]);
    // Closed, it is the disk's again.
    next = client.nextDiagnostics(A);
    client.connection.sendNotification('textDocument/didClose', { textDocument: { uri: B } });
    assert.deepEqual(asReported((await next).diagnostics), checkedTogether(ws.dir, together, 'a.txt'));
  } finally {
    assert.equal(await client.stop(), 0);
    ws.remove();
  }
});

// The other file's line in a segment-clash is the line the editor shows,
// which a lone CR before it parts from the checker's.
test('a segment-clash names the other program\'s line as the client counts lines', async () => {
  const dir = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), 'veldor-ws-')));
  fs.writeFileSync(path.join(dir, 'b.txt'), '\\<< 1 \r 2\nGLABEL S \\>>\n');
  const programs = [{ file: 'a.txt', name: 'A' }, { file: 'b.txt', name: 'B' }];
  try {
    for (const [options, line] of [[{}, 3], [{ lineEnds: 'lf' }, 2]]) {
      const client = await startClient({ rootUri: pathToFileURL(dir).href, options: { ...options, programs } });
      try {
        const opened = await client.open(pathToFileURL(path.join(dir, 'a.txt')).href, '\\<< GLABEL S \\>>');
        assert.deepEqual(opened.diagnostics.map((d) => d.message),
          [`segment S is stored by b.txt too (line ${line}): on the calculator the program loaded later replaces it; rename one of them`],
          JSON.stringify(options));
      } finally {
        assert.equal(await client.stop(), 0);
      }
    }
  } finally {
    fs.rmSync(dir, { recursive: true });
  }
});

// Runs the server on `input`, the raw bytes of the stream, and gives its
// messages and exit status.
async function runRaw(input) {
  const child = spawnServer();
  const chunks = [];
  child.stdout.on('data', (c) => chunks.push(c));
  child.stdin.end(input);
  let status;
  try {
    status = await within(exitOf(child), 'the server to exit at the end of its input');
  } finally {
    if (child.exitCode === null && child.signalCode === null) child.kill();
  }
  const out = Buffer.concat(chunks);
  const messages = [];
  for (let at = 0; at < out.length;) {
    const end = out.indexOf('\r\n\r\n', at);
    const length = Number(/Content-Length: (\d+)/.exec(out.subarray(at, end).toString())[1]);
    messages.push(JSON.parse(out.subarray(end + 4, end + 4 + length).toString()));
    at = end + 4 + length;
  }
  return { messages, status };
}

const framed = (message) => {
  const body = Buffer.from(JSON.stringify(message));
  return Buffer.concat([Buffer.from(`Content-Length: ${body.length}\r\n\r\n`), body]);
};
const initialize = framed({ jsonrpc: '2.0', id: 1, method: 'initialize', params: { capabilities: {} } });
const shutdown = framed({ jsonrpc: '2.0', id: 9, method: 'shutdown' });
const exit = framed({ jsonrpc: '2.0', method: 'exit' });

test('the process ends with 0 after shutdown and exit, else with 1', async () => {
  assert.equal((await runRaw(Buffer.concat([initialize, shutdown, exit]))).status, 0);
  assert.equal((await runRaw(Buffer.concat([initialize, exit]))).status, 1);
  assert.equal((await runRaw(initialize)).status, 1);  // the input ends
  assert.equal((await runRaw(Buffer.alloc(0))).status, 1);
});

test('what is no message is answered and the server goes on', async () => {
  const { messages, status } = await runRaw(Buffer.concat([
    framed({ jsonrpc: '2.0', id: 0, method: 'textDocument/hover', params: {} }),
    Buffer.from('Content-Length: x\r\n\r\n{}'),
    Buffer.from('Content-Length: 5\r\n\r\n{"a":'),
    initialize,
    framed({ jsonrpc: '2.0', id: 2, method: 'no/such/method' }),
    framed({ jsonrpc: '2.0', method: 'no/such/notification' }),
    // CR LF inside the text reaches the server as two bytes.
    framed({ jsonrpc: '2.0', method: 'textDocument/didOpen',
      params: { textDocument: { uri: A, languageId: 'veldor', version: 1, text: '\\<<\r\r\nGOTOGL X \\>>' } } }),
    shutdown, exit]));
  assert.equal(status, 0);
  const errors = messages.filter((m) => m.error).map((m) => [m.id, m.error.code]);
  assert.deepEqual(errors, [[0, -32002], [null, -32700], [null, -32700], [2, -32601]]);
  const published = messages.find((m) => m.method === 'textDocument/publishDiagnostics');
  assert.deepEqual(published.params.diagnostics[0].range,
    { start: { line: 2, character: 7 }, end: { line: 2, character: 8 } });
});

// A lone CR in the first line of the body, then a label and its jump:
// the protocol counts six lines, an editor that ends lines at line feeds
// alone five.
const LONE = 'file:///w/lone.txt';
const lone = '\\<<\n  1 \r 2\nGLABEL L\n  GOTOGL L\n\\>>\n';
const range = (l1, c1, l2, c2) => ({ start: { line: l1, character: c1 }, end: { line: l2, character: c2 } });
const renameAt = (line) => ({ textDocument: { uri: LONE }, position: { line, character: 9 }, newName: 'NEW' });
const actionsAt = (uri, r) => ({ textDocument: { uri }, range: r, context: { diagnostics: [] } });

test('lines end at line feeds alone where the option or the client\'s name says so', async () => {
  for (const how of [{ options: { lineEnds: 'lf' } }, { clientInfo: { name: 'Neovim', version: '0.7.2' } },
    { clientInfo: { name: 'Eglot' } }, { options: { lineEnds: 'lf' }, clientInfo: { name: 'Visual Studio Code' } }]) {
    const client = await startClient({ capabilities, ...how });
    const title = JSON.stringify(how);
    try {
      assert.deepEqual((await client.open(LONE, lone)).diagnostics, [], title);
      assert.deepEqual(await client.request('textDocument/definition',
        { textDocument: { uri: LONE }, position: { line: 3, character: 9 } }),
      [{ uri: LONE, range: range(2, 7, 2, 8) }], title);
      assert.deepEqual(await client.request('textDocument/rename', renameAt(3)), { changes: { [LONE]: [
        { newText: 'NEW', range: range(2, 7, 2, 8) }, { newText: 'NEW', range: range(3, 9, 3, 10) }] } }, title);
      // A change behind the lone CR lands where the client made it.
      const changed = await client.change(LONE, 2, [{ range: range(3, 9, 3, 10), text: 'M' }]);
      assert.deepEqual(changed.diagnostics.map((d) => [d.message, d.range]),
        [[undefinedLabel('M'), range(3, 9, 3, 10)]], title);
    } finally {
      assert.equal(await client.stop(), 0);
    }
  }
});

test('the protocol\'s lines where the option or the client\'s name says so: a lone CR ends one', async () => {
  for (const how of [{ options: { lineEnds: 'protocol' } }, { clientInfo: { name: 'Visual Studio Code' } }]) {
    const client = await startClient({ capabilities, ...how });
    const title = JSON.stringify(how);
    try {
      await client.open(LONE, lone);
      assert.deepEqual(await client.request('textDocument/rename', renameAt(4)), { changes: { [LONE]: [
        { newText: 'NEW', range: range(3, 7, 3, 8) }, { newText: 'NEW', range: range(4, 9, 4, 10) }] } }, title);
      const changed = await client.change(LONE, 2, [{ range: range(4, 9, 4, 10), text: 'M' }]);
      assert.deepEqual(changed.diagnostics.map((d) => d.range), [range(4, 9, 4, 10)], title);
    } finally {
      assert.equal(await client.stop(), 0);
    }
  }
});

test('a client that says nothing of its lines gets the protocol\'s positions and no edit a lone CR could move', async () => {
  for (const how of [{}, { options: { lineEnds: 'cr' } }, { clientInfo: { name: 'some editor' } }]) {
    const client = await startClient({ capabilities, ...how });
    const title = JSON.stringify(how);
    try {
      await client.open(LONE, lone);
      assert.deepEqual(await client.request('textDocument/definition',
        { textDocument: { uri: LONE }, position: { line: 4, character: 9 } }),
      [{ uri: LONE, range: range(3, 7, 3, 8) }], title);
      await assert.rejects(client.request('textDocument/rename', renameAt(4)), {
        code: -32803,
        message: 'line 2 holds a carriage return with no line feed behind it, which ends a line for some ' +
          'editors and not for others, and this one has not said which: an edit behind it could land ' +
          'elsewhere, so none is made; the initialization option lineEnds says it ("lf": lines end at line ' +
          'feeds alone; "protocol": a lone carriage return ends one too)',
      }, title);
      // Ahead of the lone CR, edits land alike either way: offered.
      const ahead = 'file:///w/ahead.txt';
      await client.open(ahead, '\\<< GLABEL LOOP GOTOGL LOPP\n1 \r 2 GOTOGL LOOX \\>>');
      const fixes = await client.request('textDocument/codeAction', actionsAt(ahead, range(0, 0, 3, 0)));
      assert.deepEqual(fixes.map((f) => f.title), ['Change LOPP to LOOP'], title);
      assert.deepEqual(await client.request('textDocument/rename',
        { textDocument: { uri: ahead }, position: { line: 0, character: 11 }, newName: 'Z' }),
      { changes: { [ahead]: [{ newText: 'Z', range: range(0, 11, 0, 15) }] } }, title);
    } finally {
      assert.equal(await client.stop(), 0);
    }
  }
});

test('a carriage return that joins two words is a finding, fixed by a line end of the text\'s own', async () => {
  const joinedBy = (token) => `${token} is one token: a carriage return with no line feed behind it stands ` +
    'between its words, and the calculator drops it, so that they are read as one word; end the line there ' +
    'with a line feed';
  const cases = [
    // The text, the options, the diagnostic's range, the fix's edits.
    ['\\<<\r\n  1\rGOTOGL X\r\n\\>>', { lineEnds: 'lf' }, range(1, 2, 1, 10),
      [{ newText: '\r\n', range: range(1, 3, 1, 4) }]],
    ['\\<<\n  A\r\rB C\n\\>>', { lineEnds: 'protocol' }, range(1, 2, 3, 1),
      [{ newText: '\n', range: range(1, 3, 3, 0) }]],
  ];
  for (const [text, options, where, edits] of cases) {
    const client = await startClient({ capabilities, options });
    try {
      const uri = 'file:///w/joined.txt';
      const { diagnostics } = await client.open(uri, text);
      assert.deepEqual(diagnostics.filter((d) => d.code === 'joined-by-cr').map((d) => d.range), [where], text);
      const token = text.includes('GOTOGL') ? '1GOTOGL' : 'AB';
      assert.equal(diagnostics.find((d) => d.code === 'joined-by-cr').message, joinedBy(token));
      const fixes = await client.request('textDocument/codeAction', actionsAt(uri, where));
      const fix = fixes.find((f) => f.diagnostics[0].code === 'joined-by-cr');
      assert.equal(fix.title, 'End the line at the carriage return', text);
      assert.deepEqual(fix.edit.changes[uri], edits, text);
    } finally {
      assert.equal(await client.stop(), 0);
    }
  }
  // Where the client has not said how it counts lines, the fix would
  // touch the lone CR: none is offered.
  const client = await startClient({ capabilities });
  try {
    const uri = 'file:///w/joined.txt';
    await client.open(uri, '\\<< A\rB \\>>');
    assert.deepEqual(await client.request('textDocument/codeAction', actionsAt(uri, range(0, 0, 1, 9))), []);
  } finally {
    assert.equal(await client.stop(), 0);
  }
});

test('a label defined again names the first one\'s line as the editor shows it', async () => {
  const twiceBehind = '\\<<\n 1 \r 2\nGLABEL A\nGLABEL A\n\\>>';
  const again = (line) => `label A is defined again (first at line ${line}): on the calculator this segment replaces ` +
    'the first one; give one of them another name';
  for (const [options, line] of [[{ lineEnds: 'lf' }, 3], [{ lineEnds: 'protocol' }, 4], [undefined, 4]]) {
    const client = await startClient({ capabilities, options });
    try {
      const { diagnostics } = await client.open(LONE, twiceBehind);
      assert.deepEqual(diagnostics.map((d) => d.message), [again(line)], JSON.stringify(options));
    } finally {
      assert.equal(await client.stop(), 0);
    }
  }
});

test('counted by line feeds alone, the CR of a CR LF is a character of its line, as an editor that shows it counts it', async () => {
  const client = await startClient({ capabilities, options: { lineEnds: 'lf' } });
  try {
    const uri = 'file:///w/mixed.txt';
    await client.open(uri, '\\<< 1\r\nGOTOGL L\n\\>>');
    // Typed behind the ^M the editor shows at the end of the first line.
    await client.change(uri, 2, [{ range: range(0, 6, 0, 6), text: ' GLABEL L' }]);
    assert.deepEqual(await client.request('textDocument/definition',
      { textDocument: { uri }, position: { line: 1, character: 7 } }),
    [{ uri, range: range(0, 14, 0, 15) }]);
  } finally {
    assert.equal(await client.stop(), 0);
  }
});

const openFrame = (uri, text) => framed({ jsonrpc: '2.0', method: 'textDocument/didOpen',
  params: { textDocument: { uri, languageId: 'veldor', version: 1, text } } });
const symbolsFrame = (id, uri) => framed({ jsonrpc: '2.0', id, method: 'textDocument/documentSymbol',
  params: { textDocument: { uri } } });
const published = (messages) => messages.filter((m) => m.method === 'textDocument/publishDiagnostics');

test('changes queued in the input are analysed once, for the newest', async () => {
  const change = (version, text) => framed({ jsonrpc: '2.0', method: 'textDocument/didChange',
    params: { textDocument: { uri: A, version }, contentChanges: [{ text }] } });
  // All of it in one write: the server finds each change queued behind
  // the one before, and the request behind them all.
  const { messages, status } = await runRaw(Buffer.concat([
    initialize, openFrame(A, '\\<< \\>>'), change(2, '\\<< GOTOGL X \\>>'),
    change(3, '\\<< GOTOGL Y GOTOGL Z \\>>'), symbolsFrame(2, A), shutdown, exit]));
  assert.equal(status, 0);
  assert.deepEqual(published(messages).map((m) => [m.params.version, m.params.diagnostics.length]),
    [[3, 2]]);
  // The diagnostics came before the answer that followed them.
  assert.ok(messages.indexOf(published(messages)[0]) < messages.findIndex((m) => m.id === 2));
});

test('a body whose tree would be many times its size is refused, the documents kept', async () => {
  const raw = (body) => Buffer.concat([
    Buffer.from(`Content-Length: ${Buffer.byteLength(body)}\r\n\r\n`), Buffer.from(body)]);
  const n = 1 << 20;
  const nested = `{"jsonrpc":"2.0","method":"x","params":{"a":${'['.repeat(n)}${']'.repeat(n)}}}`;
  const zeros = `{"jsonrpc":"2.0","method":"x","params":{"a":[${'0,'.repeat(n)}0]}}`;
  // A text of 2 MiB is a string: it is read.
  const long = `\\<< GOTOGL X \\>>${' '.repeat(2 * n)}`;
  const { messages, status } = await runRaw(Buffer.concat([
    initialize, openFrame(A, '\\<< GLABEL L \\>>'), raw(nested), raw(zeros), openFrame(B, long),
    symbolsFrame(2, A), shutdown, exit]));
  assert.equal(status, 0);
  assert.deepEqual(messages.filter((m) => m.error).map((m) => [m.id, m.error.code, m.error.message]), [
    [null, -32600, 'a message nested deeper than 256 arrays and objects, refused'],
    [null, -32600, 'a message of more than one number, array or object in 8 bytes, refused: its tree would be many times its size'],
  ]);
  assert.deepEqual(published(messages).map((m) => [m.params.uri, m.params.diagnostics.length]),
    [[A, 0], [B, 1]]);
  assert.deepEqual(messages.find((m) => m.id === 2).result.map((s) => s.name), ['MAIN', 'L']);
});

test('--help and --version print on standard output with status 0', () => {
  const version = /project\(VELDOR VERSION ([0-9.]+)/.exec(
    fs.readFileSync(path.join(here, '..', '..', 'CMakeLists.txt'), 'utf8'))[1];
  const help = runServerSync(['--help']);
  assert.equal(help.stdout.slice(0, help.stdout.indexOf('\n') + 1), 'Usage: VELDOR-lsp [--stdio]\n');
  assert.match(help.stdout, /\n {6}--version {2}output version information and exit\n$/);
  assert.deepEqual([help.stderr, help.status], ['', 0]);
  const printed = runServerSync(['--version']);
  assert.deepEqual([printed.stdout, printed.stderr, printed.status],
    [`VELDOR-lsp (VELDOR) ${version}\n`, '', 0]);
  // Beside another argument, each is an argument it does not know.
  const wrong = runServerSync(['--help', '--stdio']);
  assert.deepEqual([wrong.stdout, wrong.stderr, wrong.status], ['', 'Syntax: VELDOR-lsp [--stdio]\n', 2]);
});
