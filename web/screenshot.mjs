// Takes the README's picture of the web page: examples/sum.txt converted
// on the built page, at desktop width, saved as doc/web-page.png.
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
  const page = await browser.newPage({ viewport: { width: 960, height: 1120 } });
  await page.goto(pageUrl);
  await page.getByLabel('Program file').setInputFiles(path.join(SOURCE, 'examples', 'sum.txt'));
  await page.getByLabel('Main function name').fill('MAIN');
  await page.getByRole('button', { name: 'Convert' }).click();
  await page.locator('#result[aria-busy="false"]').waitFor({ timeout: 30_000 });
  await page.mouse.move(0, 0);
  await page.screenshot({ path: path.join(SOURCE, 'doc', 'web-page.png') });
} finally {
  await browser.close();
}
