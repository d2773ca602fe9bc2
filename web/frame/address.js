// The page's address as a link to the program on screen: it holds the
// program and the name (share.js), kept up to date as the user types,
// and a link opened brings both back.
import { $, nameField, setStatus, copyText } from './page.js';
import { currentInput, inputSizeAtLeast, isEdited, loadProgram } from '../editor/program.js';
import { askToReplace } from './replace_question.js';
import { encodeFragment, decodeFragment, MAX_PROGRAM } from './share.js';
import { sizeText } from '../editor/text.js';

// How long the address waits for typing to pause before it follows.
const ADDRESS_DELAY = 300;

let addressTimer = null;
let addressHolds = true;     // the address holds the program as well as the name
let writtenFragment = null;  // the fragment this page wrote last

// The address follows once typing pauses.
export function scheduleAddress() {
  clearTimeout(addressTimer);
  addressTimer = setTimeout(writeAddress, ADDRESS_DELAY);
}

// The address does not follow the change just made.
export function keepAddress() {
  clearTimeout(addressTimer);
}

// Writes the program and the name into the address, replacing the
// history entry so that Back still leaves the page.
async function writeAddress() {
  clearTimeout(addressTimer);
  const name = nameField().value;
  // A program too large for a link is not even encoded.
  const input = inputSizeAtLeast() <= MAX_PROGRAM ? await currentInput() : null;
  let fragment = input ? await encodeFragment(input, name) : null;
  addressHolds = fragment !== null;
  if (fragment === null) fragment = 'name=' + encodeURIComponent(name);
  writtenFragment = fragment;
  history.replaceState(null, '', '#' + fragment);
}

// What the address holds: { program, name } (either null where it holds
// none), or null where it holds nothing new; a program that cannot be
// read back is said so on the page.
export async function readAddress() {
  if (location.hash.length <= 1 || location.hash.slice(1) === writtenFragment) return null;
  try {
    return await decodeFragment(location.hash);
  } catch (e) {
    $('form-error').textContent = `The link's program could not be read: ${e.message}.`;
    return null;
  }
}

// Opens `shared`, what the address holds (readAddress): its program, or
// its name alone. True where it held a program.
export async function openShared(shared) {
  if (!shared) return false;
  if (shared.program) {
    await loadProgram(shared.program, 'program.txt', { name: shared.name, quiet: true,
      meta: `from the link, ${sizeText(shared.program.length)}` });
    return true;
  }
  if (shared.name !== null) nameField().value = shared.name;
  return false;
}

// Follows the address: a link opened in this tab, and Copy link.
export function followAddress() {
  // A link opened in this tab: its program replaces edited work only if so
  // answered; kept, the address holds the work again.
  window.addEventListener('hashchange', async () => {
    const shared = await readAddress();
    if (shared && shared.program && isEdited() &&
        !await askToReplace('the link\'s program', 'Open the link\'s program')) {
      await writeAddress();
      return;
    }
    await openShared(shared);
  });

  $('copy-link').addEventListener('click', async () => {
    await writeAddress();
    try {
      await copyText(location.href);
      setStatus('action-note', addressHolds
        ? 'Copied a link that opens this program and name.'
        : 'Copied a link with the name only: the program is too large for a link.');
    } catch (e) {
      setStatus('action-note', `Could not copy the link: ${e.message}.`);
    }
  });
}
