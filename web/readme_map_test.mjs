// The README's map of the web page: every file of web/ (its own
// packages' aside) is named in it, and every file it names is there, so
// that the one map stays whole as files come and go.
//
//   node --test readme_map_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

const WEB = new URL('.', import.meta.url).pathname;

// The files of web/ and its folders, by name: the sources, the page's
// parts, the build's scripts and the tests; not the packages npm
// installs nor their lists.
function filesOf(folder) {
  const files = [];
  for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
    if (entry.name === 'node_modules' || entry.name.startsWith('.')) continue;
    if (entry.isDirectory()) files.push(...filesOf(path.join(folder, entry.name)));
    else if (!/^package(-lock)?\.json$/.test(entry.name)) files.push(entry.name);
  }
  return files;
}

// The README's item on web/ in its Layout: from "- `web/`:" to the next
// item of the list.
function webItem() {
  const readme = fs.readFileSync(path.join(WEB, '..', 'README.md'), 'utf8');
  const layout = readme.indexOf('\n## Layout');
  assert.ok(layout >= 0, 'the README has no Layout');
  const start = readme.indexOf('\n- `web/`:', layout);
  assert.ok(start >= 0, 'the README\'s Layout has no item on web/');
  const end = readme.slice(start + 1).search(/\n- `/);
  return end < 0 ? readme.slice(start) : readme.slice(start, start + 1 + end);
}

test('the README names every file of web/, and no file that is not there', () => {
  const item = webItem();
  const files = filesOf(WEB);
  assert.ok(files.includes('app.js') && files.includes('browser_test.mjs'), `only ${files.length} files read`);
  // A module's unit test stands beside it, named for the lot.
  const besideItsModule = (file) => /_test\.mjs$/.test(file) && files.includes(file.replace(/_test\.mjs$/, '.js'));
  const missing = files.filter((file) => !item.includes(`\`${file}\``) && !besideItsModule(file));
  assert.deepEqual(missing, [], 'files of web/ the README does not name');
  const named = [...item.matchAll(/`([\w.-]+\.(?:js|mjs|cc|cmake|html|css|txt))`/g)].map((m) => m[1]);
  assert.deepEqual(named.filter((file) => !files.includes(file)), [], 'files the README names that web/ lacks');
});

test('each folder of web/ has its part of the README, which names the files in it and no others', () => {
  const parts = webItem().split('\n  - ').slice(1);
  const folders = fs.readdirSync(WEB, { withFileTypes: true })
    .filter((entry) => entry.isDirectory() && entry.name !== 'node_modules' && !entry.name.startsWith('.'))
    .map((entry) => entry.name);
  for (const folder of folders) {
    const part = parts.find((text) => text.startsWith(`\`${folder}/\``));
    assert.ok(part, `the README has no part on web/${folder}/`);
    const files = filesOf(path.join(WEB, folder));
    const named = [...part.matchAll(/`([\w.-]+\.(?:js|mjs|cc|cmake|html|css))`/g)].map((m) => m[1]);
    assert.deepEqual(named.filter((file) => !files.includes(file)), [], `named under web/${folder}/ but not in it`);
    const besideItsModule = (file) => /_test\.mjs$/.test(file) && files.includes(file.replace(/_test\.mjs$/, '.js'));
    assert.deepEqual(files.filter((file) => !named.includes(file) && !besideItsModule(file)), [],
      `in web/${folder}/ but named in another part`);
  }
});
