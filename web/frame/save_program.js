// Save program (and Ctrl+S): the program on screen saved as a file, its
// exact bytes, those converted: a file's own, or the editor's text as
// UTF-8 with its line ends.
import { $, setStatus } from './page.js';
import { currentInput, programFileName } from '../editor/program.js';
import { sizeText } from '../editor/text.js';

// Saves the program through the browser's download.
export async function saveProgram() {
  const bytes = await currentInput();
  const name = programFileName();
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.hidden = true;
  $('actions').append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
  setStatus('action-note', `Saved the program as ${name}, ${sizeText(bytes.length)}.`);
}
