// The Output pane: the status sentence, the output, Messages, and the
// Download and Copy output actions, which offer nothing but the output of
// the program on screen.
import { STATUS } from './commands.js';
import { createOutputView } from './output_view.js';
import { $, setStatus, setBusy, copyText } from './page.js';
import { programFileName } from './program.js';
import { bytesToText, decodeBytes, sizeText } from './text.js';

const output = createOutputView($('output'), 'output-label');
let offered = null;      // the output offered, { bytes, text }, while it is the program's
let downloadUrl = null;  // the Download link's object URL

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
// the result's `status`, and the sentence saying why.
export function showNoOutput(version, status, sentence, className) {
  settle();
  const result = $('result');
  result.dataset.status = status;
  result.dataset.shown = String(version);
  offered = null;
  withdrawActions();
  setStatus('status', sentence, className);
  $('output-meta').textContent = '';
  output.show('');
  $('messages').textContent = '';
}

// The name of the download: the program file's, with `.out`.
function outputName(inputName) {
  const dot = inputName.lastIndexOf('.');
  return (dot > 0 ? inputName.slice(0, dot) : inputName) + '.out';
}

// Says in plain words how the run ended and what the output is worth.
function statusSentence(status, warned) {
  if (status === STATUS.converted)
    return 'The output is complete.' +
      (warned ? ' The command printed warnings (see Problems); they do not change the output.' : '');
  if (status === STATUS.prematureEnd)
    return 'The output is incomplete: the program ends with a GLABEL or GOTOGL that has ' +
      'no label name behind it. Below is what was written up to there; it is not offered ' +
      'for download. Add the missing name.';
  if (status === STATUS.writeFailed)
    return 'The output is incomplete: it could not be written in full. ' +
      'Below is what was written; it is not offered for download.';
  return `The program was not converted: the command stopped with status ${status} ` +
    '(see Problems). Nothing is offered for download.';
}

// Shows a finished conversion of the program on screen, all but the
// result's `shown` mark, which the caller sets last.
export function showConversion(result) {
  settle();
  const root = $('result');
  const complete = result.status === STATUS.converted;
  const bytes = result.output || new Uint8Array(0);
  const { text, utf8 } = decodeBytes(bytes);
  root.dataset.status = String(result.status);
  setStatus('status', statusSentence(result.status, complete && result.stdout.length > 0),
    'status ' + (complete ? 'ok' : 'bad'));
  setStatus('messages', bytesToText(result.stdout));  // only when it changed: it may be long

  const lines = output.show(text);
  root.classList.toggle('incomplete', !complete);
  $('output-meta').textContent = bytes.length === 0 ? (complete ? '' : 'nothing was written')
    : `${lines.toLocaleString('en')} ${lines === 1 ? 'line' : 'lines'}, ${sizeText(bytes.length)}, ` +
      `DOS text${complete ? '' : ', incomplete'}`;

  if (downloadUrl) URL.revokeObjectURL(downloadUrl);
  downloadUrl = null;
  const link = $('download');
  if (complete && result.output) {
    const name = outputName(programFileName());
    downloadUrl = URL.createObjectURL(new Blob([result.output], { type: 'application/octet-stream' }));
    link.href = downloadUrl;
    link.download = name;
    link.textContent = `Download ${name}`;
    link.hidden = false;
    offered = { bytes: result.output, text };
    $('copy-output').disabled = !utf8;
    setStatus('action-note', utf8 ? '' :
      'The output holds bytes that are not UTF-8 text, which a clipboard cannot carry: download it.');
  } else {
    withdrawActions();
    setStatus('action-note', '');
  }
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

// The download link of an older program's output gives nothing: its
// program was edited since, and the newer output is on its way.
$('download').addEventListener('click', (event) => {
  if (!offered) {
    event.preventDefault();
    setStatus('action-note', 'The program changed: wait for its output.');
  }
});

$('copy-output').addEventListener('click', async () => {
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
