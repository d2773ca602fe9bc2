// The engine as the page uses it (the engine itself is engine.js, which
// a script tag of the page loads as the function `veldorEngine`).
//
// A program of up to ON_PAGE_LIMIT bytes runs in the page's own instance,
// at once, converted and analysed in one task, so that its output and
// problems are drawn in the same frame as the keystroke (a message to the
// worker and back waits behind that frame); a larger one runs in a
// worker started from the page's own copy of the engine, whose instance
// then keeps the page free. Where no worker starts, the
// page runs it too. Only the newest request matters: the worker drops
// requests it has not begun when newer ones come.
import { $ } from '../frame/page.js';
import { ON_PAGE_LIMIT } from './on_page.js';
import { messageTables } from '../problems/problems.js';

// Starts the engine in a worker built from the text of `veldorEngine`: a
// Blob URL works where a worker script cannot be fetched, as from a page
// opened from disk. Resolves to the worker once its engine is ready.
function startWorker() {
  return new Promise((resolve, reject) => {
    let worker;
    try {
      const source = '(' + veldorEngine.toString() + ')(true);\n';
      const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
      worker = new Worker(url);
      setTimeout(() => URL.revokeObjectURL(url), 60000);
    } catch (e) {
      reject(e);
      return;
    }
    const timer = setTimeout(() => fail(new Error('the worker did not start')), 15000);
    function fail(error) {
      clearTimeout(timer);
      worker.terminate();
      reject(error);
    }
    worker.onerror = (event) => {
      event.preventDefault();
      fail(new Error(event.message || 'the worker did not start'));
    };
    worker.onmessage = (event) => {
      if (!event.data || !('ready' in event.data)) return;
      if (!event.data.ready) return fail(new Error(event.data.error));
      clearTimeout(timer);
      resolve(worker);
    };
  });
}

// The engine in use. `request(id, input, name, analyse)` asks for a run
// of the newest program; its results come to `onResult(id, kind,
// result)`, kind 'converted', 'analysed' or 'failed', id null when the
// worker was lost.
export const engine = {
  messages: null,   // the commands' messages by status, and the kinds
  local: null,      // the page's own instance
  worker: null,     // the worker, where one started
  newest: null,     // the id of the newest request
  waiting: null,    // on the page: the newest large request not yet begun
  busy: false,      // on the page: a large request under way
  ready: null,      // settles once the engine has started (app.js starts it)
  onResult: null,   // set by the page
  onLsp: null,      // set by the language server's transport (lsp_transport.js)

  // Starts the page's instance and a worker, or settles for the page
  // alone when no worker starts, and says on the page which it is.
  async start() {
    if (!this.local) this.local = veldorEngine(false);
    let where = 'page';
    try {
      this.worker = await startWorker();
      where = 'worker';
      this.worker.onmessage = (event) => this.answer(event.data);
      this.worker.onerror = (event) => {
        event.preventDefault();
        this.lost(new Error(event.message || 'the worker stopped'));
      };
    } catch (e) {
      this.worker = null;
    }
    if (!this.messages) this.messages = messageTables(await this.local.tables());
    document.documentElement.dataset.engine = where;
    document.documentElement.dataset.checker = 'true';
    $('engine-note').textContent = where === 'worker'
      ? 'Large programs convert in the background, so the page stays responsive.'
      : 'This browser runs it on the page itself: a large program may pause the page.';
  },

  // Asks for a run of `input` (bytes, handed over to a worker) with `name`,
  // analysed too if `analyse`.
  request(id, input, name, analyse) {
    this.newest = id;
    if (input.length <= ON_PAGE_LIMIT) {
      const answer = (kind, result) => this.onResult(id, kind, result);
      this.local.run(input, name, analyse, answer, () => this.newest !== id, true)
        .catch((e) => answer('failed', e));
      return;
    }
    if (this.worker) {
      // A copy goes over, so that the page keeps the bytes its structure
      // is read against.
      const copy = input.slice();
      this.worker.postMessage({ id, input: copy.buffer, name, analyse }, [copy.buffer]);
      return;
    }
    // On the page: one large run at a time, the newest waiting.
    this.waiting = { id, input, name, analyse };
    if (!this.busy) this.pump();
  },

  // Runs the newest request waiting on the page, then the next.
  async pump() {
    this.busy = true;
    // Let the busy sign show before the page is taken up.
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    while (this.waiting) {
      const { id, input, name, analyse } = this.waiting;
      this.waiting = null;
      try {
        await this.local.run(input, name, analyse, (kind, result) => this.onResult(id, kind, result),
          () => this.newest !== id);
      } catch (e) {
        this.onResult(id, 'failed', e);
      }
    }
    this.busy = false;
  },

  // Hands `message` (JSON-RPC text) to a language server: the page's own
  // where `onPage` or where no worker started, else the worker's. Its
  // answers go to onLsp({ lsp, fresh, onPage }), or { lsp: null, error,
  // onPage } where it failed.
  lspSend(message, onPage) {
    if (this.worker && !onPage) {
      this.worker.postMessage({ lsp: message });
      return;
    }
    this.local.lsp(message).then(({ fresh, messages }) => this.onLsp({ lsp: messages, fresh, onPage: true }),
      (e) => this.onLsp({ lsp: null, error: String(e && e.message || e), onPage: true }));
  },

  // An answer from the worker.
  answer(data) {
    if ('lsp' in data) this.onLsp({ ...data, onPage: false });
    else if (data.error !== undefined) this.onResult(data.id, 'failed', new Error(data.error));
    else this.onResult(data.id, data.kind, data.result);
  },

  // The worker died (out of memory, say): start anew, and say so.
  lost(error) {
    this.worker.terminate();
    this.worker = null;
    this.ready = this.start();
    this.onResult(null, 'failed', error);
  },
};
