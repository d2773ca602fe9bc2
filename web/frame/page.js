// The page's elements, and what every part of the page does with them.

export const $ = (id) => document.getElementById(id);

// The main function's name field.
export function nameField() {
  return $('name');
}

// Sets the text of a live element only when it changes, so that a
// screen reader hears a sentence once, not at every keystroke.
export function setText(element, text, className) {
  if (className !== undefined && element.className !== className) element.className = className;
  if (element.textContent !== text) element.textContent = text;
}

// setText for the element of id `id`.
export function setStatus(id, text, className) {
  setText($(id), text, className);
}

// Sets the busy sign of the Convert button.
export function setBusy(busy) {
  $('form').classList.toggle('busy', busy);
  setStatus('convert-label', busy ? 'Converting…' : 'Convert');
}

// Puts `text` on the clipboard exactly, CR LF included. Where the
// clipboard API is missing, a copy event carries it (a text area would
// turn CR LF into LF).
export async function copyText(text) {
  if (navigator.clipboard && navigator.clipboard.writeText) {
    await navigator.clipboard.writeText(text);
    return;
  }
  const put = (event) => {
    event.clipboardData.setData('text/plain', text);
    event.preventDefault();
  };
  document.addEventListener('copy', put, { once: true });
  const done = document.execCommand('copy');
  document.removeEventListener('copy', put);
  if (!done) throw new Error('the browser refused');
}
