// What the page's two CodeMirror views share: their look, from the
// page's own colour variables, and the keyboard habits of a code editor.
import { EditorView, keymap, lineNumbers, highlightActiveLine, highlightActiveLineGutter,
  highlightSpecialChars, drawSelection } from '@codemirror/view';
import { defaultKeymap } from '@codemirror/commands';
import { search, searchKeymap, highlightSelectionMatches } from '@codemirror/search';

// Colours and sizes of both views, from the page's own colour variables,
// so that light and dark follow the style sheet.
const theme = EditorView.theme({
  '&': { color: 'var(--ink)', backgroundColor: 'var(--code-ground)', height: '100%' },
  '.cm-scroller': { fontFamily: 'var(--mono)', lineHeight: '1.45' },
  '.cm-content': { caretColor: 'var(--ink)' },
  '.cm-cursor, .cm-dropCursor': { borderLeftColor: 'var(--ink)' },
  '.cm-gutters': {
    backgroundColor: 'var(--gutter-ground)', color: 'var(--gutter-ink)',
    borderRight: '1px solid var(--line)',
  },
  '.cm-activeLine': { backgroundColor: 'var(--active-line)' },
  '.cm-activeLineGutter': { backgroundColor: 'var(--active-line)', color: 'var(--ink)' },
  '&.cm-focused .cm-selectionBackground, .cm-selectionBackground, .cm-content ::selection':
    { backgroundColor: 'var(--selection)' },
  '.cm-panels': { backgroundColor: 'var(--paper)', color: 'var(--ink)' },
  '.cm-panels.cm-panels-top': { borderBottom: '1px solid var(--line)' },
  // The search panel in the page's colours, light or dark: its text 4.5:1
  // and more, the edges of its fields and buttons 3:1 and more; the
  // close button clear of the edge, so that its focus ring shows whole.
  '.cm-textfield': {
    color: 'var(--ink)', backgroundColor: 'var(--code-ground)', border: '1px solid var(--edge)',
    borderRadius: '4px', padding: '0.15rem 0.35rem', font: 'inherit',
  },
  '.cm-button, .cm-button:active': {
    color: 'var(--ink)', backgroundColor: 'var(--paper)', backgroundImage: 'none', border: '1px solid var(--edge)',
    borderRadius: '4px', padding: '0.15rem 0.6rem', fontWeight: 'normal',
  },
  '.cm-button:hover': { backgroundColor: 'var(--active-line)' },
  '.cm-panel.cm-search label': { color: 'var(--ink)', fontSize: '0.85rem' },
  '.cm-panel.cm-search input[type=checkbox]': { accentColor: 'var(--accent)' },
  '.cm-panel.cm-search [name=close]': {
    color: 'var(--ink)', top: '0.3rem', right: '0.4rem', padding: '0 0.3rem', border: '1px solid var(--edge)',
    borderRadius: '4px', lineHeight: '1.2',
  },
  '.cm-specialChar': { color: 'var(--bad)' },
  '.cm-searchMatch': { backgroundColor: 'var(--search-match)', outline: '1px solid var(--accent)' },
  '.cm-searchMatch.cm-searchMatch-selected': { backgroundColor: 'var(--selection)' },
  '.cm-tooltip': { backgroundColor: 'var(--paper)', color: 'var(--ink)', border: '1px solid var(--edge)' },
});

// The keyboard habits of a code editor, search and undo among them.
export function commonExtensions() {
  return [
    lineNumbers(),
    highlightActiveLineGutter(),
    highlightSpecialChars({ addSpecialChars: /\r/ }),
    drawSelection(),
    highlightActiveLine(),
    highlightSelectionMatches(),
    search({ top: true }),
    keymap.of([...searchKeymap, ...defaultKeymap]),
    theme,
  ];
}
