// The page: choose a program, name the main function, convert, download.
//
// Conversions run in a worker started from this page's own copy of the
// engine (see engine.js), so a large program does not freeze the page;
// where a worker cannot start, they run on the page itself.
'use strict';

const PREVIEW_LINES = 400;   // shown at each end of a long output
const PREVIEW_WIDTH = 2000;  // characters shown of a very long line

const $ = (id) => document.getElementById(id);
const form = $('form');
const fileInput = $('file');
const nameInput = $('name');
const convertButton = $('convert');
let chosenFile = null;
let downloadUrl = null;

// --- Running the converter --------------------------------------------

// Starts the engine in a worker built from the text of `veldorEngine`,
// which a script tag of this page has loaded: a Blob URL works where a
// worker script cannot be fetched, as from a page opened from disk.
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
      if (event.data && event.data.ready) {
        clearTimeout(timer);
        resolve(worker);
      }
    };
  });
}

// The engine in use: `run(input, name)` gives the command's result;
// `where` says whether it runs in a worker or on the page.
const engine = {
  where: 'starting',
  worker: null,
  next: 1,
  waiting: new Map(),

  // Starts a worker, or settles for the page when none starts.
  async start() {
    try {
      this.worker = await startWorker();
      this.where = 'worker';
      this.worker.onmessage = (event) => this.answer(event.data);
      this.worker.onerror = (event) => {
        event.preventDefault();
        this.lost(new Error(event.message || 'the worker stopped'));
      };
    } catch (e) {
      this.worker = null;
      this.where = 'page';
    }
    document.documentElement.dataset.engine = this.where;
    $('engine-note').textContent = this.where === 'worker'
      ? 'It converts in the background, so the page stays responsive.'
      : 'This browser runs it on the page itself: a large program may pause the page.';
  },

  // Hands one conversion to the worker, or runs it here.
  run(input, name) {
    if (!this.worker) {
      // Let the busy sign show before the page is taken up.
      return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)))
        .then(() => veldorEngine(false).convert(input, name));
    }
    return new Promise((resolve, reject) => {
      const id = this.next++;
      this.waiting.set(id, { resolve, reject });
      this.worker.postMessage({ id, input: input.buffer, name }, [input.buffer]);
    });
  },

  // An answer from the worker.
  answer(data) {
    const job = this.waiting.get(data.id);
    if (!job) return;
    this.waiting.delete(data.id);
    if (data.error) job.reject(new Error(data.error));
    else job.resolve(data.result);
  },

  // The worker died (out of memory, say): fail what it held, start anew.
  lost(error) {
    for (const job of this.waiting.values()) job.reject(error);
    this.waiting.clear();
    this.worker.terminate();
    this.worker = null;
    this.ready = this.start();
  },
};
engine.ready = engine.start();

// --- Turning bytes into text for the screen ---------------------------

// Text of `bytes` as a person should read it: UTF-8 where the bytes are
// valid UTF-8, otherwise one character per byte (ISO 8859-1, which the
// calculator's own character set follows from 160 on). Either way no byte
// is lost or changed.
function bytesToText(bytes, utf8 = isUtf8(bytes)) {
  if (utf8) return new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes);
  let text = '';
  for (let i = 0; i < bytes.length; i += 8192)
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  return text;
}

// Whether `bytes` are valid UTF-8.
function isUtf8(bytes) {
  try {
    new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    return true;
  } catch (e) {
    return false;
  }
}

// The output's lines: where the first and last `keep` of them start and
// end, and how many there are. Every line ends in CR LF but the last of a
// complete output; an incomplete one may end in CR LF, and nothing follows.
function outputLines(bytes, keep) {
  let count = bytes[bytes.length - 1] === 10 ? 0 : 1;
  for (let at = bytes.indexOf(10); at >= 0; at = bytes.indexOf(10, at + 1)) count++;
  // The line that ends at the line feed `lf` (or at the end, for -1).
  const line = (start, lf) => {
    const end = lf < 0 ? bytes.length : lf;
    return [start, end > start && bytes[end - 1] === 13 ? end - 1 : end];
  };
  const head = [];
  const headCount = count <= 2 * keep ? count : keep;
  for (let start = 0; head.length < headCount;) {
    const lf = bytes.indexOf(10, start);
    head.push(line(start, lf));
    start = lf + 1;
  }
  const tail = [];
  let end = bytes[bytes.length - 1] === 10 ? bytes.length - 1 : bytes.length;
  while (tail.length < count - headCount && tail.length < keep) {
    const lf = bytes.lastIndexOf(10, end - 1);
    tail.unshift(line(lf + 1, end === bytes.length ? -1 : end));
    end = lf;
  }
  return { head, tail, count };
}

// One preview line: its text, control characters shown as their symbols
// (NUL as ␀) so that nothing stands invisible.
function lineItem(text) {
  const item = document.createElement('li');
  const shown = text.length > PREVIEW_WIDTH ? text.slice(0, PREVIEW_WIDTH) : text;
  const parts = shown.split(/([\u0000-\u001f\u007f]+)/);
  parts.forEach((part, i) => {
    if (i % 2 === 0) {
      if (part) item.append(part);
      return;
    }
    const mark = document.createElement('span');
    mark.className = 'control';
    mark.title = 'control character';
    mark.textContent = part.replace(/[\u0000-\u001f]/g, (c) => String.fromCharCode(0x2400 + c.charCodeAt(0)))
      .replace(/\u007f/g, '\u2421');
    item.append(mark);
  });
  if (shown !== text) {
    const more = document.createElement('span');
    more.className = 'elided';
    more.textContent = ` … ${(text.length - shown.length).toLocaleString('en')} more characters`;
    item.append(more);
  }
  return item;
}

// A numbered list of output lines, the first numbered `first`.
function lineList(bytes, lines, first, utf8) {
  const list = document.createElement('ol');
  list.start = first;
  list.style.counterReset = `line ${first - 1}`;
  for (const [start, end] of lines)
    list.append(lineItem(bytesToText(bytes.subarray(start, end), utf8)));
  return list;
}

// Shows the output in the preview: all of it, or both ends of a long one.
function showPreview(bytes, complete) {
  const preview = $('preview');
  preview.replaceChildren();
  preview.classList.toggle('incomplete', !complete);
  if (bytes.length === 0) {
    $('preview-meta').textContent = complete ? '' : 'nothing was written';
    return;
  }
  const utf8 = isUtf8(bytes);
  const { head, tail, count } = outputLines(bytes, PREVIEW_LINES);
  preview.append(lineList(bytes, head, 1, utf8));
  if (tail.length) {
    const hidden = count - head.length - tail.length;
    if (hidden > 0) {
      const gap = document.createElement('p');
      gap.className = 'gap';
      gap.textContent = `… ${hidden.toLocaleString('en')} more lines …`;
      preview.append(gap);
    }
    preview.append(lineList(bytes, tail, count - tail.length + 1, utf8));
  }
  if (bytes[bytes.length - 1] !== 10)  // the last line has no line end
    preview.lastElementChild.lastElementChild.classList.add('last');
  $('preview-meta').textContent = `${count.toLocaleString('en')} ${count === 1 ? 'line' : 'lines'}, ` +
    `${sizeText(bytes.length)}${complete ? '' : ', incomplete'}`;
}

// A byte count in words.
function sizeText(n) {
  if (n < 1000) return `${n} ${n === 1 ? 'byte' : 'bytes'}`;
  if (n < 1e6) return `${(n / 1e3).toFixed(1)} kB`;
  return `${(n / 1e6).toFixed(1)} MB`;
}

// --- The page ---------------------------------------------------------

// The download's file name: the input's, with `.out` for its extension.
function outputName(inputName) {
  const dot = inputName.lastIndexOf('.');
  return (dot > 0 ? inputName.slice(0, dot) : inputName) + '.out';
}

// Says in plain words how the run ended and what the output is worth.
function statusSentence(result, warned) {
  const s = result.status;
  if (s === 0)
    return 'The output is complete and ready to download.' +
      (warned ? ' The command printed warnings (see Messages); they do not change the output.' : '');
  if (s === 4)
    return 'The output is incomplete: the program ends with a GLABEL or GOTOGL that has ' +
      'no label name behind it. Below is what was written up to there; it is not offered ' +
      'for download. Add the missing name and convert again.';
  if (s === 6)
    return 'The output is incomplete: it could not be written in full. ' +
      'Below is what was written; it is not offered for download.';
  return `The program was not converted: the command stopped with status ${s} ` +
    '(see Messages). Nothing is offered for download.';
}

// Sets the busy sign on or off.
function setBusy(busy, text) {
  form.classList.toggle('busy', busy);
  convertButton.disabled = busy;
  fileInput.disabled = busy;
  nameInput.disabled = busy;
  convertButton.querySelector('.label').textContent = busy ? 'Converting…' : 'Convert';
  $('result').setAttribute('aria-busy', String(busy));
  if (busy) {
    $('result').hidden = false;
    $('status').className = 'status busy';
    $('status').textContent = text;
  }
}

// Shows a problem with the form, next to it.
function formError(text, control) {
  $('form-error').textContent = text;
  // A result on screen belongs to the last conversion, not to this form.
  if (text) $('result').hidden = true;
  if (control) control.focus();
}

// Shows a finished run: status sentence, download, messages and preview.
function showResult(result, file, seconds) {
  const complete = result.status === 0;
  const stdout = result.stdout;
  const root = $('result');
  root.dataset.status = String(result.status);
  $('status').className = 'status ' + (complete ? 'ok' : 'bad');
  $('status').textContent = statusSentence(result, complete && stdout.length > 0);
  $('messages').textContent = bytesToText(stdout);

  if (downloadUrl) URL.revokeObjectURL(downloadUrl);
  downloadUrl = null;
  const link = $('download');
  if (complete && result.output) {
    const name = outputName(file.name);
    downloadUrl = URL.createObjectURL(new Blob([result.output], { type: 'application/octet-stream' }));
    link.href = downloadUrl;
    link.download = name;
    link.textContent = `Download ${name}`;
    $('download-note').textContent =
      `${sizeText(result.output.length)}, DOS text, converted in ${seconds.toFixed(2)} s`;
    $('actions').hidden = false;
  } else {
    link.removeAttribute('href');
    $('actions').hidden = true;
  }
  showPreview(result.output || new Uint8Array(0), complete);
}

// Converts the chosen file with the given name.
async function convertChosen() {
  formError('');
  if (!chosenFile) return formError('Choose a program file first.', fileInput);
  const name = nameInput.value;
  if (name === '') return formError('Give the main function a name.', nameInput);
  const file = chosenFile;
  setBusy(true, `Converting ${file.name} (${sizeText(file.size)})…`);
  const started = performance.now();
  try {
    const input = new Uint8Array(await file.arrayBuffer());
    await engine.ready;
    const result = await engine.run(input, name);
    showResult(result, file, (performance.now() - started) / 1000);
  } catch (e) {
    $('result').dataset.status = 'error';
    $('status').className = 'status bad';
    $('status').textContent = `The conversion failed: ${e.message}. Nothing is offered for download.`;
    $('messages').textContent = '';
    $('actions').hidden = true;
    $('preview').replaceChildren();
    $('preview-meta').textContent = '';
  } finally {
    setBusy(false);
  }
}

// Takes `file` as the program to convert.
function choose(file) {
  chosenFile = file || null;
  formError('');
}

form.addEventListener('submit', (event) => {
  event.preventDefault();
  convertChosen();
});
fileInput.addEventListener('change', () => choose(fileInput.files[0]));
choose(fileInput.files[0]);  // a file the browser kept across a reload

// Dropping a file anywhere on the page chooses it.
let dragDepth = 0;
document.addEventListener('dragenter', (event) => {
  if (!event.dataTransfer || !Array.from(event.dataTransfer.types).includes('Files')) return;
  dragDepth++;
  $('drop-sign').hidden = false;
});
document.addEventListener('dragleave', () => {
  if (dragDepth > 0 && --dragDepth === 0) $('drop-sign').hidden = true;
});
document.addEventListener('dragover', (event) => event.preventDefault());
document.addEventListener('drop', (event) => {
  event.preventDefault();
  dragDepth = 0;
  $('drop-sign').hidden = true;
  const files = event.dataTransfer && event.dataTransfer.files;
  if (!files || files.length === 0 || fileInput.disabled) return;
  try {
    fileInput.files = files;  // the chooser shows the dropped file's name
  } catch (e) {
    // an older browser: the file is still taken
  }
  choose(files[0]);
  convertButton.focus();
});
