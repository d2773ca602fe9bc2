// A list of many rows that is one stop of the keyboard: a listbox whose
// current row follows the arrow keys (Home, End, Page Up and Page Down
// too), Enter choosing it, as a screen reader expects of one; a click
// chooses a row as well. Only the rows in sight are made, and made again
// as the list scrolls, so that ninety thousand rows cost what twenty do.
// Each row is one line high (measured from the first row drawn).

// How many rows beyond each edge of the list's sight are kept made, so
// that a quick scroll shows no blank.
const OVERSCAN = 8;

// A list in the element `box` (which becomes the listbox): `renderRow(i,
// element)` fills the element of row i; `onCurrent(i)` follows the
// current row, `onChoose(i)` a row chosen. `idPrefix` names the rows'
// elements.
export function createProblemList(box, { renderRow, onCurrent, onChoose, idPrefix }) {
  box.setAttribute('role', 'listbox');
  box.tabIndex = 0;
  const spacer = document.createElement('div');
  spacer.className = 'list-spacer';
  box.append(spacer);
  let count = 0;
  let current = -1;
  let rowHeight = 0;
  let drawn = new Map();  // row index to its element
  let frame = 0;

  // Makes the rows in sight, and no others.
  function draw() {
    frame = 0;
    if (count === 0) {
      for (const element of drawn.values()) element.remove();
      drawn = new Map();
      return;
    }
    if (rowHeight === 0) measure();
    const first = Math.max(0, Math.floor(box.scrollTop / rowHeight) - OVERSCAN);
    const last = Math.min(count - 1, Math.ceil((box.scrollTop + box.clientHeight) / rowHeight) + OVERSCAN);
    const next = new Map();
    for (let i = first; i <= last; i++) {
      let element = drawn.get(i);
      if (element) {
        drawn.delete(i);
        element.style.top = `${i * rowHeight}px`;  // the height may have been measured anew
      } else {
        element = makeRow(i);
      }
      next.set(i, element);
    }
    // The current row stays made even out of sight: the listbox names it.
    if (current >= 0 && !next.has(current)) next.set(current, drawn.get(current) || makeRow(current));
    drawn.delete(current);
    for (const element of drawn.values()) element.remove();
    drawn = next;
    if (current >= 0) box.setAttribute('aria-activedescendant', `${idPrefix}${current}`);
    else box.removeAttribute('aria-activedescendant');
  }

  // The element of row i, in its place.
  function makeRow(i) {
    const element = document.createElement('div');
    element.setAttribute('role', 'option');
    element.id = `${idPrefix}${i}`;
    element.className = 'list-row';
    element.style.top = `${i * rowHeight}px`;
    element.setAttribute('aria-posinset', String(i + 1));
    element.setAttribute('aria-setsize', String(count));
    element.setAttribute('aria-selected', String(i === current));
    renderRow(i, element);
    spacer.append(element);
    return element;
  }

  // The height of a row, from a row drawn for the purpose (once the list
  // is shown: a hidden one measures nothing, and is measured again when
  // it shows, by the ResizeObserver below).
  function measure() {
    const probe = document.createElement('div');
    probe.className = 'list-row';
    probe.setAttribute('aria-hidden', 'true');
    probe.style.visibility = 'hidden';
    renderRow(0, probe);
    spacer.append(probe);
    rowHeight = probe.offsetHeight || 32;
    probe.remove();
    spacer.style.height = `${count * rowHeight}px`;
    // As tall as its rows, up to the list's greatest height.
    box.style.height = `${count * rowHeight + box.offsetHeight - box.clientHeight}px`;
  }

  // Draws again at the next frame.
  function schedule() {
    if (!frame) frame = requestAnimationFrame(draw);
  }

  // Brings row i into the list's sight.
  function reveal(i) {
    if (rowHeight === 0) measure();
    const top = i * rowHeight;
    if (top < box.scrollTop) box.scrollTop = top;
    else if (top + rowHeight > box.scrollTop + box.clientHeight) box.scrollTop = top + rowHeight - box.clientHeight;
  }

  // Makes row i the current one, in sight, and says so.
  function setCurrent(i, { announce = true } = {}) {
    if (count === 0) i = -1;
    else i = Math.max(0, Math.min(count - 1, i));
    const old = drawn.get(current);
    if (old) old.setAttribute('aria-selected', 'false');
    current = i;
    if (i >= 0) reveal(i);
    draw();
    const now = drawn.get(i);
    if (now) now.setAttribute('aria-selected', 'true');
    if (announce) onCurrent(i);
  }

  box.addEventListener('scroll', schedule);
  new ResizeObserver(() => { rowHeight = 0; schedule(); }).observe(box);

  box.addEventListener('keydown', (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey || count === 0) return;
    const page = Math.max(1, Math.floor(box.clientHeight / (rowHeight || 32)) - 1);
    const moves = { ArrowDown: current + 1, ArrowUp: current - 1, Home: 0, End: count - 1,
      PageDown: current + page, PageUp: current - page };
    if (event.key in moves) {
      event.preventDefault();
      setCurrent(current < 0 && event.key !== 'End' ? 0 : moves[event.key]);
    } else if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      if (current >= 0) onChoose(current);
    }
  });
  box.addEventListener('focus', () => {
    if (current < 0 && count > 0) setCurrent(0);
  });
  box.addEventListener('click', (event) => {
    const row = event.target.closest('[role="option"]');
    if (!row || !box.contains(row)) return;
    const i = Number(row.getAttribute('aria-posinset')) - 1;
    setCurrent(i);
    onChoose(i);
  });

  return {
    // Shows `n` rows, row `keep` current (-1 for none), all drawn anew.
    reset(n, keep = -1) {
      count = n;
      for (const element of drawn.values()) element.remove();
      drawn = new Map();
      rowHeight = 0;
      current = -1;
      if (n === 0) box.scrollTop = 0;
      else measure();
      if (keep >= 0) setCurrent(keep, { announce: false });
      else draw();
    },
    setCurrent,
    current: () => current,
    count: () => count,
  };
}
