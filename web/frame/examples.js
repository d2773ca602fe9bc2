// The Examples menu: a button that opens a menu of the examples, which
// the arrow keys move through (Home, End and a first letter too), Enter
// or a click opening the one chosen and Escape closing it, as menus do;
// nothing is opened by merely moving. An example chosen over edited work
// (a program typed, pasted or changed since it was opened) asks first;
// undo brings back the program and the main function's name it replaced.
import { isEdited, loadProgram } from '../editor/program.js';
import { textToBytes } from '../editor/text.js';
import { askToReplace } from './replace_question.js';
import sumExample from '../../examples/sum.txt';
import menuExample from '../../examples/menu.txt';
import countdownExample from '../../examples/countdown.txt';

export const EXAMPLES = {
  sum: { text: sumExample, name: 'MAIN', file: 'sum.txt' },
  menu: { text: menuExample, name: 'MENU', file: 'menu.txt' },
  countdown: { text: countdownExample, name: 'MAIN', file: 'countdown.txt' },
};

let button = null;  // the Examples button and its menu, given to createExamplesMenu
let menu = null;
const items = () => [...menu.querySelectorAll('[role="menuitem"]')];

// Opens the menu with item `index` focused (the last for -1).
function openMenu(index) {
  menu.hidden = false;
  button.setAttribute('aria-expanded', 'true');
  const all = items();
  all.at(index).focus();
}

// Closes the menu, the focus back on its button if `refocus`.
function closeMenu(refocus) {
  if (menu.hidden) return;
  menu.hidden = true;
  button.setAttribute('aria-expanded', 'false');
  if (refocus) button.focus();
}

// Makes the Examples menu: `elements.button` opens `elements.menu`.
export function createExamplesMenu(elements) {
  button = elements.button;
  menu = elements.menu;
  button.addEventListener('click', () => (menu.hidden ? openMenu(0) : closeMenu(true)));
  button.addEventListener('keydown', (event) => {
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      openMenu(event.key === 'ArrowDown' ? 0 : -1);
    }
  });

  menu.addEventListener('keydown', (event) => {
    const all = items();
    const at = all.indexOf(document.activeElement);
    const moves = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: all.length - 1 };
    if (event.key in moves) {
      event.preventDefault();
      all[(moves[event.key] + all.length) % all.length].focus();
    } else if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      choose(document.activeElement.dataset.example);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      closeMenu(true);
    } else if (event.key === 'Tab') {
      closeMenu(false);
    } else if (event.key.length === 1 && /\S/.test(event.key)) {
      const next = [...all.slice(at + 1), ...all.slice(0, at + 1)]
        .find((item) => item.textContent.trim().toLowerCase().startsWith(event.key.toLowerCase()));
      if (next) next.focus();
    }
  });
  menu.addEventListener('click', (event) => {
    const item = event.target.closest('[role="menuitem"]');
    if (item) choose(item.dataset.example);
  });
  document.addEventListener('pointerdown', (event) => {
    if (!menu.hidden && !menu.contains(event.target) && !button.contains(event.target)) closeMenu(false);
  });
}

// Opens example `key`, asking first over edited work.
async function choose(key) {
  closeMenu(true);
  const example = EXAMPLES[key];
  if (!example) return;
  if (isEdited() && !await askToReplace(`the example ${example.file}`, `Open ${example.file}`)) return;
  await loadProgram(textToBytes(example.text), example.file, { name: example.name, meta: `example ${example.file}` });
}
