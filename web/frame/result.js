// The Output pane: the status sentence, the output, Messages, and the
// Download and Copy output actions, which offer nothing but the output of
// the program on screen. The status says how things stand, never in the
// style of an earlier run: complete (green only with no problem found),
// complete with problems (how many, of which severity), waiting for the
// checker, not converted and why, out of date, or nothing to convert.
import { budget } from '../editor/big_text.js';
import { STATUS } from '../engine/statuses.js';
import { createOutputView } from '../editor/output_view.js';
import { $, setStatus, setBusy, copyText } from './page.js';
import { statusOf } from './status_text.js';
import { bytesToText, decodeBytes, sameBytes, sizeText } from '../editor/text.js';

// An output larger than this is taken as new without comparing its bytes
// with the last one's.
const SAME_BYTES_LIMIT = 1_000_000;

let output = null;       // the output's view, made by createResult
let downloadName = null; // the name of the download, given to createResult
let offered = null;      // the output offered, { bytes, text }, while it is the program's
let downloadUrl = null;  // the Download link's object URL and the bytes it gives, { url, bytes }
let shownStatus = null;  // the status of the conversion on screen

// Takes away at once what belongs to the older program: its output can no
// longer be downloaded or copied, and the pane is busy.
export function withdrawOutput() {
  offered = null;
  $('result').setAttribute('aria-busy', 'true');
}

// Shows that the output on screen waits for the newer program.
export function showStale() {
  $('result').classList.add('stale');
  withdrawActions();
  setBusy(true);
}

// Takes the Download link and the Copy output button away.
function withdrawActions() {
  $('download').hidden = true;
  $('download').removeAttribute('href');
  $('copy-output').disabled = true;
}

// The output on screen belongs to the program on screen again.
function settle() {
  setBusy(false);
  $('result').setAttribute('aria-busy', 'false');
  $('result').classList.remove('stale');
}

// Shows that there is no output for `version`, the program on screen:
// the result's `status`, and the sentence saying why, in the style
// `className` (a neutral one unless given).
export function showNoOutput(version, status, sentence, className = 'status none') {
  settle();
  const result = $('result');
  result.dataset.status = status;
  result.dataset.shown = String(version);
  offered = null;
  shownStatus = null;
  withdrawActions();
  setStatus('status', sentence, className);
  $('output-meta').textContent = '';
  output.show('');
  $('messages').textContent = '';
}

// The output and problems on screen are of the program before the edits
// since, which is too large to follow each keystroke: they stay, dimmed,
// nothing is offered, and the status says so until Convert.
export function showOutOfDate(size) {
  setBusy(false);
  $('result').setAttribute('aria-busy', 'false');
  $('result').classList.add('stale');
  offered = null;
  withdrawActions();
  setStatus('status', `Out of date: the program changed since this output. At ${sizeText(size)} it is ` +
    'too large to follow each keystroke: press Convert to convert and check it again.', 'status stale');
  setStatus('action-note', '');
}

// Sets the status sentence of the conversion on screen, as statusOf
// words it.
export function showStatus(details) {
  if (shownStatus === null) return;
  const { sentence, style } = statusOf(shownStatus, details);
  setStatus('status', sentence, `status ${style}`);
}

// Shows a finished conversion of the program on screen, all but the
// result's `shown` mark, which the caller sets last; `details` as for
// statusOf. Resolves once the output is drawn (a large one is drawn a
// piece at a time); false if `current()` says it no longer belongs to the
// program on screen.
export async function showConversion(result, details, current) {
  const complete = result.status === STATUS.converted;
  const bytes = result.output || new Uint8Array(0);
  const clock = budget();
  const { text, utf8 } = decodeBytes(bytes);
  await clock.pause();
  const lines = current() ? await output.show(text, current, clock) : null;
  if (lines === null) return false;
  await clock.pause();
  if (!current()) return false;
  settle();
  const root = $('result');
  root.dataset.status = String(result.status);
  shownStatus = result.status;
  showStatus(details);
  setStatus('messages', bytesToText(result.stdout));  // only when it changed: it may be long

  root.classList.toggle('incomplete', !complete);
  $('output-meta').textContent = bytes.length === 0 ? (complete ? '' : 'nothing was written')
    : `${lines.toLocaleString('en')} ${lines === 1 ? 'line' : 'lines'}, ${sizeText(bytes.length)}, ` +
      `DOS text${complete ? '' : ', incomplete'}`;

  const link = $('download');
  if (complete && result.output) {
    const name = downloadName();
    // The link of the same bytes stays: typing that changes no byte of
    // the output makes no new one.
    if (!downloadUrl || result.output.length > SAME_BYTES_LIMIT || !sameBytes(downloadUrl.bytes, result.output)) {
      if (downloadUrl) URL.revokeObjectURL(downloadUrl.url);
      downloadUrl = { bytes: result.output,
        url: URL.createObjectURL(new Blob([result.output], { type: 'application/octet-stream' })) };
    }
    if (link.getAttribute('href') !== downloadUrl.url) link.href = downloadUrl.url;
    link.download = name;
    setStatus('download', `Download ${name}`);
    link.hidden = false;
    offered = { bytes: result.output, text };
    $('copy-output').disabled = !utf8;
    setStatus('action-note', utf8 ? '' :
      'The output holds bytes that are not UTF-8 text, which a clipboard cannot carry: download it.');
  } else {
    withdrawActions();
    setStatus('action-note', '');
  }
  return true;
}

// On a narrow screen the output stands below the editor: after an
// explicit action, bring it into view if it is out of sight.
export function bringResultIntoView() {
  if (window.matchMedia('(min-width: 60rem)').matches) return;
  requestAnimationFrame(() => {
    const box = $('result').getBoundingClientRect();
    if (box.top > window.innerHeight * 0.6 || box.bottom < 0)
      $('result').scrollIntoView({ block: 'start', behavior: 'auto' });
  });
}

// Makes the Output pane: the output's view in `elements.output`, the
// actions `elements.download` and `elements.copyOutput`, the download
// named by `nameOfDownload()`. Gives the output's view.
export function createResult(elements, { nameOfDownload }) {
  output = createOutputView(elements.output, 'output-label');
  downloadName = nameOfDownload;
  // The download link of an older program's output gives nothing: its
  // program was edited since, and the newer output is on its way.
  elements.download.addEventListener('click', (event) => {
    if (!offered) {
      event.preventDefault();
      setStatus('action-note', 'The program changed: wait for its output.');
    }
  });
  elements.copyOutput.addEventListener('click', async () => {
    if (!offered) {
      setStatus('action-note', 'The program changed: wait for its output.');
      return;
    }
    try {
      await copyText(offered.text);
      setStatus('action-note', `Copied ${sizeText(offered.bytes.length)} of DOS text.`);
    } catch (e) {
      setStatus('action-note', `Could not copy: ${e.message}. Download the output instead.`);
    }
  });
  return output;
}
