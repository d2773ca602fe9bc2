// The program on screen kept in the browser's own storage (IndexedDB),
// so that a reload brings it back, its bytes, name and main function's
// name, where the address cannot hold it (a program over 1 MB) as well
// as where it can. Each tab keeps its own record (named in the tab's
// session storage, which a reload keeps), so that two tabs never
// overwrite each other's work; a new tab opens the work saved last. The
// newest few records are kept. Where the browser keeps nothing (storage
// turned off), the page works as before, without it.
import { yieldToPage } from './big_text.js';
import { nameInput } from './page.js';
import { currentInput, inputSizeAtLeast, loadProgram, programDescription } from './program.js';

const DATABASE = 'veldor';
const STORE = 'work';    // each tab's record, its program's bytes in it
const TIMES = 'times';   // when each tab saved last, read without the bytes
// How long the record waits for typing to pause before it follows.
const SAVE_DELAY = 500;
// How many records are kept: this tab's and those of the last others.
const KEEP = 5;
// The largest program kept: larger ones are left to their files.
const MAX_SAVED = 64_000_000;

let saveTimer = null;
let changes = 0;    // counts the changes, so that a save overtaken by one is dropped
let database = null;

// This tab's name for its record, kept across a reload.
function tabId() {
  try {
    let id = sessionStorage.getItem('veldor-tab');
    if (!id) {
      id = `${Date.now()}-${Math.random().toString(36).slice(2)}`;
      sessionStorage.setItem('veldor-tab', id);
    }
    return id;
  } catch (e) {
    return 'tab';
  }
}

// The database, opened once; rejects where the browser keeps nothing.
function open() {
  if (!database) {
    database = new Promise((resolve, reject) => {
      const request = indexedDB.open(DATABASE, 1);
      request.onupgradeneeded = () => {
        request.result.createObjectStore(STORE, { keyPath: 'tab' });
        request.result.createObjectStore(TIMES, { keyPath: 'tab' });
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    database.catch(() => {});
  }
  return database;
}

// The outcome of an IndexedDB request, as a promise.
function done(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// Whether two byte arrays hold the same bytes.
function sameBytes(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

// The end of an IndexedDB transaction, as a promise.
function finished(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error);
  });
}

// The record follows the program and the name once typing pauses.
export function scheduleSave() {
  changes++;
  clearTimeout(saveTimer);
  saveTimer = setTimeout(whenIdle, SAVE_DELAY);
}

// Saves once the page has nothing else to do, so that a large program's
// bytes are not copied while its output is being drawn.
function whenIdle() {
  if (typeof requestIdleCallback === 'function') requestIdleCallback(save, { timeout: 2000 });
  else save();
}

// Writes the program on screen as this tab's record, and forgets all but
// the newest records.
async function save() {
  const mine = changes;
  if (inputSizeAtLeast() > MAX_SAVED) return;
  try {
    const bytes = await currentInput(() => mine === changes);
    if (bytes === null || mine !== changes) return;
    const db = await open();
    await yieldToPage();  // the copy above and the store's below, a task each
    if (mine !== changes) return;
    const tab = tabId();
    const time = Date.now();
    const record = { tab, time, bytes, name: nameInput.value, ...programDescription() };
    const writing = db.transaction([STORE, TIMES], 'readwrite');
    writing.objectStore(STORE).put(record);
    writing.objectStore(TIMES).put({ tab, time });
    await finished(writing);
    const old = (await done(db.transaction(TIMES, 'readonly').objectStore(TIMES).getAll()))
      .sort((a, b) => b.time - a.time).slice(KEEP);
    if (old.length) {
      const cleaning = db.transaction([STORE, TIMES], 'readwrite');
      for (const { tab: other } of old) {
        cleaning.objectStore(STORE).delete(other);
        cleaning.objectStore(TIMES).delete(other);
      }
    }
  } catch (e) {
    // The browser keeps nothing: the address still holds what it can.
  }
}

// Opens the work kept for this tab, else the work saved last; false where
// there is none. `name`, where given, is the main function's name the
// address holds, which wins over the record's. With `sameAs` (the bytes
// of the address' program), only this tab's record of those very bytes
// is opened: the address holds the program, the record what it is (its
// name, whether it was edited).
export async function restoreWork({ name = null, sameAs = null } = {}) {
  try {
    const db = await open();
    const store = (name) => db.transaction(name, 'readonly').objectStore(name);
    let record = await done(store(STORE).get(tabId()));
    if (sameAs && !(record && sameBytes(record.bytes, sameAs))) return false;
    if (!record) {
      const newest = (await done(store(TIMES).getAll())).sort((a, b) => b.time - a.time)[0];
      if (newest) record = await done(store(STORE).get(newest.tab));
    }
    if (!record) return false;
    return await loadProgram(record.bytes, record.fileName, {
      name: name ?? record.name, meta: record.meta, edited: record.edited, quiet: true,
    });
  } catch (e) {
    return false;
  }
}
