// The list of the page's keys: F1 from anywhere, or ? where it types
// nothing (outside the editor and the fields), opens it; Esc or Close
// closes it, the focus back where it was.
import { $ } from './page.js';

const dialog = $('keys-dialog');

// Whether `element` takes typed text.
function takesText(element) {
  return !!element && (element.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(element.tagName));
}

document.addEventListener('keydown', (event) => {
  if (event.altKey || event.ctrlKey || event.metaKey || dialog.open) return;
  if (document.querySelector('dialog[open]')) return;  // another question is asked
  const help = event.key === 'F1' || (event.key === '?' && !takesText(document.activeElement));
  if (!help) return;
  event.preventDefault();
  dialog.showModal();
});
$('keys-close').addEventListener('click', () => dialog.close());
