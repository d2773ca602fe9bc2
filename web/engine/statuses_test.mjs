// The page's names of the commands' statuses and finding kinds
// (statuses.js) against the commands' own, read from their C++ headers
// and sources: a change of name or number on either side fails here. The
// page holds no message of its own; it looks each up in the engine's
// tables.
//
//   node --test statuses_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { CHECK_STATUS, FINDING_KIND, READ_TO_END, STATUS, STOPPED_READING } from './statuses.js';

const source = (file) => fs.readFileSync(new URL(`../../${file}`, import.meta.url), 'utf8');

// The text of a C++ string literal's body.
function cString(body) {
  return body.replace(/\\(["\\n])/g, (_, c) => (c === 'n' ? '\n' : c));
}

// The enumerators of `enum NAME : int { kX = 0, ... }` in `text`, by name.
function enumerators(text, name) {
  const body = new RegExp(`enum ${name} : int \\{([^}]*)\\}`).exec(text);
  assert.ok(body, `no enum ${name}`);
  return new Map([...body[1].matchAll(/(k\w+) = (\d+)/g)].map((m) => [m[1], Number(m[2])]));
}

// The entries { kX, "message" } of the table `name` in `text`: each
// status number and its message.
// A message is a literal or one of the shared messages of
// status_messages.h, named kXMessage.
function failureTable(text, name, statuses) {
  const body = new RegExp(`${name}\\[\\] = \\{([\\s\\S]*?)\\n\\};`).exec(text);
  assert.ok(body, `no table ${name}`);
  const shared = new Map([...source('language/status_messages.h').matchAll(
    /(k\w+Message)\[\] = "((?:[^"\\]|\\.)*)";/g)].map((m) => [m[1], cString(m[2])]));
  return new Map([...body[1].matchAll(/\{(k\w+), (?:"((?:[^"\\]|\\.)*)"|(k\w+Message))\}/g)].map((m) => {
    assert.ok(statuses.has(m[1]), `${name}: ${m[1]} is no status`);
    return [statuses.get(m[1]), m[2] !== undefined ? cString(m[2]) : shared.get(m[3])];
  }));
}

// `converted` as the enumerator `kConverted`.
const enumeratorOf = (key) => 'k' + key[0].toUpperCase() + key.slice(1);

test('the converter\'s statuses are the command\'s', () => {
  const statuses = enumerators(source('convert/failures.h'), 'Status');
  for (const [key, number] of Object.entries(STATUS))
    assert.equal(statuses.get(enumeratorOf(key)), number, `STATUS.${key}`);
});

test('the checker\'s statuses are the command\'s, each with a message to show', () => {
  const text = source('check/check_failures.h');
  const statuses = enumerators(text, 'CheckStatus');
  const table = failureTable(text, 'kCheckFailures', statuses);
  for (const [key, number] of Object.entries(CHECK_STATUS)) {
    assert.equal(statuses.get(enumeratorOf(key)), number, `CHECK_STATUS.${key}`);
    assert.ok(table.has(number), `CHECK_STATUS.${key} has no message`);
  }
});

test('the analysis\' ways of ending are the engine\'s, each that stops short with the checker\'s status of its name', () => {
  // StatusName in entry_analyse.cc: each reader status the name it gives.
  const body = /const char\* StatusName\(ReadStatus status\) \{([\s\S]*?)\n\}/.exec(source('web/engine/entry_analyse.cc'));
  assert.ok(body, 'no StatusName in entry_analyse.cc');
  const names = new Map([...body[1].matchAll(/case ReadStatus::(k\w+):\s*return "([a-z-]+)";/g)].map((m) => [m[2], m[1]]));
  assert.match(body[1], new RegExp(`default:\\s*return "${READ_TO_END}";`));
  const checkStatuses = enumerators(source('check/check_failures.h'), 'CheckStatus');
  assert.deepEqual([...STOPPED_READING.keys()].sort(), [...names.keys()].sort());
  for (const [name, status] of STOPPED_READING)
    assert.equal(checkStatuses.get('kCheck' + names.get(name).slice(1)), status, `the status of ${name}`);
});

test('the kinds of findings are the checker\'s', () => {
  const kinds = source('language/finding.h');
  for (const [key, kind] of Object.entries(FINDING_KIND))
    assert.ok(kinds.includes(`{FindingKind::${enumeratorOf(key)}, "${kind}",`), `FINDING_KIND.${key}: no finding kind "${kind}"`);
});
