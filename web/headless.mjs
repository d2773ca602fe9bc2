// Headless Chromium for the page's browser test, benchmark and picture:
// the browser found the same way and started with the same settings.
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

// Finds the browser: the CHROMIUM setting, else a chromium on PATH.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error('no chromium on PATH; set CHROMIUM');
}

// Starts headless Chromium with nothing running in the background, and
// with `extra` arguments; root has no sandbox to start it in.
export async function launchHeadless(extra = []) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ...extra];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: findChromium(), args, timeout: 60_000 });
}
