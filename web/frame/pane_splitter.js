// The bar between the Program and Output panes: dragged, or moved with
// the arrow keys (Home and End to the ends), it gives the Program pane
// between a fifth and four fifths of the width.
const LEAST = 20;
const MOST = 80;

// Gives the Program pane `share` percent of the width.
function setShare(splitter, share) {
  const panes = splitter.parentElement;
  const percent = Math.round(Math.min(MOST, Math.max(LEAST, share)));
  panes.style.setProperty('--program-share', `${percent}fr`);
  panes.style.setProperty('--output-share', `${100 - percent}fr`);
  splitter.setAttribute('aria-valuenow', String(percent));
}

// Makes `elements.splitter` the bar between the panes of its parent.
export function createPaneSplitter(elements) {
  const splitter = elements.splitter;
  splitter.addEventListener('pointerdown', (event) => {
    if (event.button !== 0) return;
    event.preventDefault();
    splitter.setPointerCapture(event.pointerId);
    const follow = (move) => {
      const box = splitter.parentElement.getBoundingClientRect();
      setShare(splitter, ((move.clientX - box.left) / box.width) * 100);
    };
    const stop = () => {
      splitter.removeEventListener('pointermove', follow);
      splitter.removeEventListener('pointerup', stop);
      splitter.removeEventListener('pointercancel', stop);
    };
    splitter.addEventListener('pointermove', follow);
    splitter.addEventListener('pointerup', stop);
    splitter.addEventListener('pointercancel', stop);
  });

  splitter.addEventListener('keydown', (event) => {
    const now = Number(splitter.getAttribute('aria-valuenow'));
    const moves = { ArrowLeft: now - 5, ArrowRight: now + 5, Home: LEAST, End: MOST };
    if (!(event.key in moves)) return;
    event.preventDefault();
    setShare(splitter, moves[event.key]);
  });
}
