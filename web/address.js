// The page's address as a link to the program on screen: it holds the
// program and the name (share.js), kept up to date as the user types,
// and a link opened brings both back.
import { $, nameInput, setStatus, copyText } from './page.js';
import { currentInput, loadProgram } from './program.js';
import { encodeFragment, decodeFragment } from './share.js';
import { sizeText } from './text.js';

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
  const name = nameInput.value;
  let fragment = await encodeFragment(currentInput(), name);
  addressHolds = fragment !== null;
  if (fragment === null) fragment = 'name=' + encodeURIComponent(name);
  writtenFragment = fragment;
  history.replaceState(null, '', '#' + fragment);
}

// Opens what the address holds; false when it holds no program.
export async function openAddress() {
  if (location.hash.length <= 1 || location.hash.slice(1) === writtenFragment) return false;
  try {
    const shared = await decodeFragment(location.hash);
    if (!shared) return false;
    if (shared.program) {
      loadProgram(shared.program, 'program.txt', { name: shared.name, quiet: true,
        meta: `from the link, ${sizeText(shared.program.length)}` });
      return true;
    }
    if (shared.name !== null) nameInput.value = shared.name;
    return false;
  } catch (e) {
    $('form-error').textContent = `The link's program could not be read: ${e.message}.`;
    return false;
  }
}

window.addEventListener('hashchange', () => { openAddress(); });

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
