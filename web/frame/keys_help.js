// The list of the page's keys: F1 from anywhere, or ? where it types
// nothing (outside the editor and the fields), opens it; Esc or Close
// closes it, the focus back where it was.

// Whether `element` takes typed text.
function takesText(element) {
  return !!element && (element.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(element.tagName));
}

// Opens the list of keys in `elements.dialog` on F1 or ?, closed by
// `elements.close`; the keys listened for on `page`.
export function createKeysHelp(elements, { page }) {
  const dialog = elements.dialog;
  page.addEventListener('keydown', (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey || dialog.open) return;
    if (page.querySelector('dialog[open]')) return;  // another question is asked
    const help = event.key === 'F1' || (event.key === '?' && !takesText(page.activeElement));
    if (!help) return;
    event.preventDefault();
    dialog.showModal();
  });
  elements.close.addEventListener('click', () => dialog.close());
}
