// The address as a link to the program: what is written into the
// fragment reads back as the same bytes and name, and what cannot be
// carried is left out.
//
//   node --test share_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { decodeFragment, encodeFragment, MAX_FRAGMENT, MAX_PROGRAM } from './share.js';

const bytes = (text) => new TextEncoder().encode(text);

test('a program and its name read back exactly, compressed', async () => {
  const program = Uint8Array.from([...bytes('\\<< GLABEL ÉTÉ\r\n'), 0, 255, 26, 13]);
  const name = 'MY PROG&x=1#Ж';
  const fragment = await encodeFragment(program, name);
  assert.match(fragment, /^name=[^&#]*&program=[A-Za-z0-9_-]+$/);
  assert.deepEqual(await decodeFragment('#' + fragment), { program, name });
  const empty = await encodeFragment(new Uint8Array(0), 'MAIN');
  assert.deepEqual(await decodeFragment(empty), { program: new Uint8Array(0), name: 'MAIN' });
});

test('without compression the bytes go as they are, and read back too', async (t) => {
  const saved = globalThis.CompressionStream;
  delete globalThis.CompressionStream;
  t.after(() => { globalThis.CompressionStream = saved; });
  const program = bytes('\\<< 1 \\>>');
  const fragment = await encodeFragment(program, 'MAIN');
  assert.match(fragment, /^name=MAIN&text=/);
  assert.deepEqual(await decodeFragment(fragment), { program, name: 'MAIN' });
});

test('a program too large for a link is left out', async () => {
  assert.equal(await encodeFragment(new Uint8Array(MAX_PROGRAM + 1), 'MAIN'), null);
  // Bytes that do not compress: their link would pass MAX_FRAGMENT.
  const noise = new Uint8Array(MAX_FRAGMENT);
  for (let i = 0; i < noise.length; i += 32) noise.set(createHash('sha256').update(String(i)).digest().subarray(0, noise.length - i), i);
  const fragment = await encodeFragment(noise, 'MAIN');
  assert.ok(fragment === null, `a link of ${fragment && fragment.length} characters`);
  assert.notEqual(await encodeFragment(new Uint8Array(MAX_PROGRAM), 'MAIN'), null);  // zeros compress
});

test('a fragment with a name alone, or with neither, holds no program', async () => {
  assert.deepEqual(await decodeFragment('#name=START'), { program: null, name: 'START' });
  assert.equal(await decodeFragment('#other=1'), null);
  assert.equal(await decodeFragment(''), null);
});

test('a program that cannot be read back says so', async () => {
  await assert.rejects(decodeFragment('#name=M&text=%%%'));
  await assert.rejects(decodeFragment('#name=M&program=AAAA'));
});
