// Takes the README's picture of the web page: the example with mistakes
// (examples/countdown.txt) opened on the built page, its output and its
// problems, the first of them gone to, at desktop width, saved as
// doc/web-page.png.
//
//   node web/screenshot.mjs     (after cmake --build --preset web)
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchHeadless } from './headless.mjs';

const SOURCE = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const pageUrl = pathToFileURL(path.join(SOURCE, 'build-web', 'site', 'index.html')).href;


const browser = await launchHeadless(['--hide-scrollbars']);
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 1420 }, colorScheme: 'light' });
  await page.goto(pageUrl);
  await page.waitForFunction(() => document.documentElement.dataset.engine !== undefined);
  await page.getByRole('button', { name: 'Open an example…' }).click();
  await page.locator('#examples-menu [data-example="countdown"]').click();
  await page.waitForFunction(() => {
    const result = document.getElementById('result');
    return result.dataset.shown === result.dataset.wanted &&
      document.getElementById('problems').dataset.shown === result.dataset.shown;
  }, null, { timeout: 30_000 });
  // The first problem gone to, as F8 does from the program's start.
  await page.getByRole('textbox', { name: 'Program', exact: true }).focus();
  await page.keyboard.press('Control+Home');
  await page.keyboard.press('F8');
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.mouse.move(0, 0);
  await page.screenshot({ path: path.join(SOURCE, 'doc', 'web-page.png') });
} finally {
  await browser.close();
}
