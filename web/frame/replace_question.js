// The question asked before anything replaces edited work: an example,
// a file chosen or dropped, a link opened in this tab. One dialog for
// them all, so that each way of replacing the work asks alike.
import { $ } from './page.js';

// Asks whether `what` (its words, "the example sum.txt") is to replace
// the edited work, the button that answers yes saying `open`; resolves
// true if so. The answer is taken as the button is pressed (the dialog's
// own close event comes a task later, behind keys already typed).
export function askToReplace(what, open) {
  const dialog = $('replace-dialog');
  $('replace-open').textContent = open;
  $('replace-text').textContent = `Opening ${what} replaces the program you edited, and ` +
    'the main function\'s name. Undo (Ctrl+Z in the program) brings both back.';
  return new Promise((resolve) => {
    const answer = (yes) => {
      dialog.close();
      resolve(yes);
    };
    $('replace-open').onclick = () => answer(true);
    $('replace-keep').onclick = () => answer(false);
    dialog.oncancel = (event) => {
      event.preventDefault();
      answer(false);
    };
    if (dialog.open) dialog.close();
    dialog.showModal();
  });
}
