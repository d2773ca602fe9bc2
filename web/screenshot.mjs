// Takes the README's picture of the web page: the example with mistakes
// (examples/countdown.txt) opened on the built page, its output and its
// problems, at desktop width, saved as doc/web-page.png.
//
//   node web/screenshot.mjs     (after cmake --build --preset web)
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const SOURCE = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const pageUrl = pathToFileURL(path.join(SOURCE, 'build-web', 'site', 'index.html')).href;

// Finds the browser: the CHROMIUM setting, else a chromium on PATH.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const file = path.join(dir, 'chromium');
    if (fs.existsSync(file)) return file;
  }
  throw new Error('no chromium on PATH; set CHROMIUM');
}

const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--hide-scrollbars'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: findChromium(), args, timeout: 60_000 });
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 1420 }, colorScheme: 'light' });
  await page.goto(pageUrl);
  await page.waitForFunction(() => document.documentElement.dataset.engine !== undefined);
  await page.getByLabel('Examples').selectOption('countdown');
  await page.waitForFunction(() => {
    const result = document.getElementById('result');
    return result.dataset.shown === result.dataset.wanted &&
      document.getElementById('problems').dataset.shown === result.dataset.shown;
  }, null, { timeout: 30_000 });
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.mouse.move(0, 0);
  await page.screenshot({ path: path.join(SOURCE, 'doc', 'web-page.png') });
} finally {
  await browser.close();
}
