// The Problems pane built alone, without the page: a tiny stand-in for
// the few parts of the DOM it uses, a program editor that marks nothing,
// and the rows as the engine gives them. Its count, its filter, the
// current problem told in full with what its kind means, and F8.
//
//   node --test problems_view_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createProblemsView } from './problems_view.js';
import { tableOf } from './problem_table.js';

// An element, as far as the pane and its list use one.
class Element {
  constructor(tag = 'div') {
    this.tagName = tag.toUpperCase();
    this.children = [];
    this.parent = null;
    this.attributes = new Map();
    this.listeners = new Map();
    this.dataset = {};
    this.style = { setProperty() {} };
    this.className = '';
    this.hidden = false;
    this.ownText = '';
    this.scrollTop = 0;
    this.clientHeight = 200;
    this.offsetHeight = 20;
    const classes = new Set();
    this.classList = {
      add: (...names) => names.forEach((n) => classes.add(n)),
      remove: (...names) => names.forEach((n) => classes.delete(n)),
      toggle: (name, on) => (on ?? !classes.has(name) ? classes.add(name) : classes.delete(name)),
      contains: (name) => classes.has(name),
    };
  }
  get textContent() {
    return this.ownText + this.children.map((c) => (typeof c === 'string' ? c : c.textContent)).join('');
  }
  set textContent(text) { this.children = []; this.ownText = text; }
  setAttribute(name, value) { this.attributes.set(name, String(value)); }
  getAttribute(name) { return this.attributes.get(name) ?? null; }
  removeAttribute(name) { this.attributes.delete(name); }
  append(...nodes) {
    for (const node of nodes) {
      if (typeof node !== 'string') {
        node.remove();
        node.parent = this;
      }
      this.children.push(node);
    }
  }
  replaceChildren(...nodes) {
    this.children = [];
    this.ownText = '';
    this.append(...nodes);
  }
  remove() {
    if (this.parent) this.parent.children = this.parent.children.filter((c) => c !== this);
    this.parent = null;
  }
  contains(node) {
    for (let n = node; n; n = n.parent) if (n === this) return true;
    return false;
  }
  closest() { return this.parent; }
  querySelector() { return null; }
  focus() { document.activeElement = this; this.dispatch('focus', {}); }
  addEventListener(type, listener) { this.listeners.set(type, [...(this.listeners.get(type) || []), listener]); }
  dispatch(type, event) {
    for (const listener of this.listeners.get(type) || []) listener({ preventDefault() {}, ...event });
  }
}

// A select's choice, as the filter holds its options.
class Option extends Element {
  constructor(text, value) {
    super('option');
    this.textContent = text;
    this.value = value;
  }
}

globalThis.document = { createElement: (tag) => new Element(tag), activeElement: null };
globalThis.Option = Option;
globalThis.ResizeObserver = class { observe() {} };
globalThis.requestAnimationFrame = (f) => setTimeout(f, 0);

// The pane's elements by name, the filter inside a field, and the page
// that F8 is pressed on.
function pane() {
  const names = ['problemsFilter', 'problems', 'problemsPane', 'problemsStale', 'problemsCount', 'problemsEmpty',
    'problemDetail', 'detailSeverity', 'detailWhere', 'detailKind', 'detailText', 'detailNote', 'problemFix',
    'problemFixAll', 'problemsAnnounce'];
  const elements = Object.fromEntries(names.map((name) => [name, new Element()]));
  new Element().append(elements.problemsFilter);
  elements.problemsFilter.value = '';
  const page = new Element();
  page.activeElement = null;
  return { elements, page };
}

// A program editor whose text is read-only and that marks nothing, its
// cursor at line 1, column 1.
const editor = {
  marked: null,
  markProblems(table, order) { this.marked = order ? order.length : table.count; },
  markCurrent() {},
  readOnly: () => true,
  problemSpan: () => null,
  cursor: () => 0,
  cursorPlace: () => ({ line: 1, column: 1 }),
};

const KINDS = new Map([['undefined-label',
  { text: 'no label {} in this file', meaning: 'A GOTOGL names a label that no GLABEL defines.' }]]);
const ROWS = tableOf([
  { line: 6, column: 24, offset: 60, end: 64, kind: 'undefined-label', source: 'check', severity: 'warning',
    text: 'no label LOPP in this file' },
  { line: 2, column: 1, offset: 8, end: 14, kind: 'duplicate-label', source: 'check', severity: 'warning',
    text: 'label A is defined again' },
]);

test('the pane built alone counts its problems, offers each kind, tells the current one and what its kind means', () => {
  const { elements, page } = pane();
  const view = createProblemsView(elements, { page, editor, programReading: () => ({}) });
  view.show(ROWS, { more: false, version: 3, kinds: KINDS });
  assert.equal(elements.problemsCount.textContent, '2 problems: 2 warnings');
  assert.equal(elements.problems.dataset.shown, '3');
  assert.equal(elements.problemsEmpty.hidden, true);
  assert.equal(editor.marked, 2);
  assert.deepEqual(elements.problemsFilter.children.map((o) => o.textContent),
    ['Every kind (2)', 'duplicate-label (1)', 'undefined-label (1)']);
  elements.problems.focus();
  assert.match(elements.detailWhere.textContent, /^line 2, column 1$/);
  elements.problems.dispatch('keydown', { key: 'End' });
  assert.equal(elements.detailKind.textContent, 'undefined-label');
  assert.equal(elements.detailNote.textContent, 'A GOTOGL names a label that no GLABEL defines.');
  assert.equal(elements.problemFix.hidden, true, 'a read-only program is offered no fix');
});

test('with no problems it says so, and F8 says there is none to go to', () => {
  const { elements, page } = pane();
  const view = createProblemsView(elements, { page, editor, programReading: () => ({}) });
  view.show(tableOf([]), { more: false, version: 1, kinds: KINDS });
  assert.equal(elements.problemsEmpty.hidden, false);
  assert.equal(elements.problemsEmpty.textContent,
    'No problems: the checker found nothing and the converter printed no message.');
  page.dispatch('keydown', { key: 'F8' });
  assert.equal(elements.problemsAnnounce.textContent, 'No problems to go to');
  view.outOfDate();
  assert.equal(elements.problemsCount.textContent, 'No problems, out of date');
});
