// The program on screen kept in the browser's own storage (IndexedDB),
// so that a reload brings it back, its bytes, name and main function's
// name, where the address cannot hold it (a program over 1 MB) as well
// as where it can. Each tab keeps its own record (named in the tab's
// session storage, which a reload keeps), so that two tabs never
// overwrite each other's work; a new tab opens the work saved last.
// Every tab's newest work is kept, however many tabs: only when the
// records pass KEEP_BYTES are the others' dropped, those untouched
// longest first, never this tab's, and the page says so. Before the page
// can go away (pagehide, or the tab hidden) the work is saved at once,
// and a small program also put in the tab's session storage, which is
// written before the page goes, so that a reload right after a keystroke
// loses nothing. Where the browser keeps nothing (storage turned off),
// the page works as before, without it.
import { yieldToPage } from '../editor/big_text.js';
import { nameField, setStatus } from './page.js';
import { currentInput, editor, inputSizeAtLeast, loadProgram, programDescription } from '../editor/program.js';
import { bytesToText, sizeText, textToBytes } from '../editor/text.js';

const DATABASE = 'veldor';
const STORE = 'work';    // each tab's record, its program's bytes in it
const TIMES = 'times';   // when each tab saved last and how many bytes, read without the bytes
// How long the record waits for typing to pause before it follows.
const SAVE_DELAY = 500;
// How many bytes the records of every tab may take together.
const KEEP_BYTES = 200_000_000;
// The largest program kept: larger ones are left to their files.
const MAX_SAVED = 64_000_000;
// The largest program kept in the session storage as the page goes.
const MAX_PENDING = 2_000_000;
const PENDING = 'veldor-work';   // the session storage's copy of the work, as the page went
const SAVED = 'veldor-saved';    // set once this tab's record was written

let saveTimer = null;
let changes = 0;    // counts the changes, so that a save overtaken by one is dropped
let savedChanges = 0;  // the count of changes the record holds
let workTime = 0;   // when the work on screen was last changed: what "newest" means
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
  workTime = Date.now();
  clearTimeout(saveTimer);
  saveTimer = setTimeout(whenIdle, SAVE_DELAY);
}

// Saves once the page has nothing else to do, so that a large program's
// bytes are not copied while its output is being drawn.
function whenIdle() {
  if (typeof requestIdleCallback === 'function') requestIdleCallback(save, { timeout: 2000 });
  else save();
}

// Writes the program on screen as this tab's record.
async function save() {
  const mine = changes;
  if (inputSizeAtLeast() > MAX_SAVED) return;
  try {
    const bytes = await currentInput(() => mine === changes);
    if (bytes === null || mine !== changes) return;
    const db = await open();
    await yieldToPage();  // the copy above and the store's below, a task each
    if (mine !== changes) return;
    await write(db, recordOf(bytes));
    savedChanges = Math.max(savedChanges, mine);
  } catch (e) {
    // The browser keeps nothing: the address still holds what it can.
  }
}

// This tab's record of the program on screen, its bytes `bytes`.
function recordOf(bytes) {
  return { tab: tabId(), time: workTime || Date.now(), bytes, name: nameField().value, ...programDescription() };
}

// Writes `record` as this tab's, then drops the records of other tabs,
// those untouched longest first, while all of them pass KEEP_BYTES.
async function write(db, record) {
  const writing = db.transaction([STORE, TIMES], 'readwrite');
  writing.objectStore(STORE).put(record);
  writing.objectStore(TIMES).put({ tab: record.tab, time: record.time, size: record.bytes.length });
  await finished(writing);
  sessionStorage.setItem(SAVED, '1');
  const times = (await done(db.transaction(TIMES, 'readonly').objectStore(TIMES).getAll()))
    .sort((a, b) => a.time - b.time);
  let total = times.reduce((sum, entry) => sum + (entry.size || 0), 0);
  const dropped = [];
  for (const entry of times) {
    if (total <= KEEP_BYTES) break;
    if (entry.tab === record.tab) continue;
    dropped.push(entry);
    total -= entry.size || 0;
  }
  if (!dropped.length) return;
  const cleaning = db.transaction([STORE, TIMES], 'readwrite');
  for (const { tab } of dropped) {
    cleaning.objectStore(STORE).delete(tab);
    cleaning.objectStore(TIMES).delete(tab);
  }
  await finished(cleaning);
  const bytes = dropped.reduce((sum, entry) => sum + (entry.size || 0), 0);
  setStatus('work-note', `To keep this tab's work, the browser no longer keeps the work of ` +
    `${dropped.length} other ${dropped.length === 1 ? 'tab' : 'tabs'} (${sizeText(bytes)}), untouched longest.`);
}

// Saves the work at once, before the page can go away: in the session
// storage, which is written before the page goes, where it is small
// enough, and as the tab's record.
function saveNow() {
  if (changes === savedChanges || inputSizeAtLeast() > MAX_SAVED) return;
  clearTimeout(saveTimer);
  const info = editor.info();
  const bytes = info.bytes ? info.bytes : textToBytes(editor.doc().sliceString(0, undefined, info.lineBreak));
  const record = recordOf(bytes);
  try {
    if (bytes.length <= MAX_PENDING)
      sessionStorage.setItem(PENDING, JSON.stringify({ ...record, bytes: bytesToText(bytes, false) }));
  } catch (e) {
    // Too large for the session storage: the record below still holds it.
  }
  const mine = changes;
  open().then((db) => write(db, record)).then(() => { savedChanges = Math.max(savedChanges, mine); }, () => {});
}

// Saves the work as the page is left or hidden.
export function keepWorkOnLeaving() {
  window.addEventListener('pagehide', saveNow);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') saveNow();
  });
}

// The work of this tab as the page went, from the session storage, or null.
function pendingWork() {
  try {
    const pending = JSON.parse(sessionStorage.getItem(PENDING) || 'null');
    if (!pending || pending.tab !== tabId()) return null;
    return { ...pending, bytes: Uint8Array.from(pending.bytes, (c) => c.charCodeAt(0)) };
  } catch (e) {
    return null;
  }
}

// This tab's newest work: its record, or what the session storage kept as
// the page went where that is newer; null where there is none.
export async function tabWork() {
  let record = null;
  try {
    const db = await open();
    record = await done(db.transaction(STORE, 'readonly').objectStore(STORE).get(tabId())) || null;
  } catch (e) {
    // The browser keeps nothing.
  }
  const pending = pendingWork();
  if (pending && (!record || pending.time > record.time)) record = pending;
  try {
    if (!record && sessionStorage.getItem(SAVED))
      setStatus('work-note', 'The browser no longer keeps this tab\'s work: it made room for other tabs\' work.');
  } catch (e) {
    // No session storage: nothing was saved.
  }
  return record;
}

// The work saved last by any tab, or null.
export async function newestWork() {
  try {
    const db = await open();
    const store = (name) => db.transaction(name, 'readonly').objectStore(name);
    const newest = (await done(store(TIMES).getAll())).sort((a, b) => b.time - a.time)[0];
    return newest ? await done(store(STORE).get(newest.tab)) || null : null;
  } catch (e) {
    return null;
  }
}

// Opens the kept work `record`, under the main function's name `name`
// where given, else the record's: edited work stays edited.
// The work keeps its time: a tab merely reloaded does not make its work
// newer than work typed since in another tab.
export async function openWork(record, name = null) {
  const opened = await loadProgram(record.bytes, record.fileName, {
    name: name ?? record.name, meta: record.meta, edited: record.edited, quiet: true,
  });
  if (opened && (name === null || name === record.name)) workTime = record.time;
  return opened;
}

// Whether this page was loaded by a reload (or Back and Forward), when
// the tab's own work is newer than its address.
export function reloaded() {
  const entry = performance.getEntriesByType('navigation')[0];
  return !!entry && (entry.type === 'reload' || entry.type === 'back_forward');
}

