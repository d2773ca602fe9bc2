// The page's copies of the commands' statuses and texts (commands.js)
// against the commands' own tables, read from their C++ headers and
// sources: a change of wording or number on either side fails here.
//
//   node --test commands_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {
  CHECK_STATUS, FAILURE_MESSAGES, KIND, STATUS, WARNING_AFTER_NAME, WARNING_BEFORE_NAME,
} from './commands.js';

const source = (file) => fs.readFileSync(new URL(`../${file}`, import.meta.url), 'utf8');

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
  const shared = new Map([...source('status_messages.h').matchAll(
    /(k\w+Message)\[\] = "((?:[^"\\]|\\.)*)";/g)].map((m) => [m[1], cString(m[2])]));
  return new Map([...body[1].matchAll(/\{(k\w+), (?:"((?:[^"\\]|\\.)*)"|(k\w+Message))\}/g)].map((m) => {
    assert.ok(statuses.has(m[1]), `${name}: ${m[1]} is no status`);
    return [statuses.get(m[1]), m[2] !== undefined ? cString(m[2]) : shared.get(m[3])];
  }));
}

// `converted` as the enumerator `kConverted`.
const enumeratorOf = (key) => 'k' + key[0].toUpperCase() + key.slice(1);

test('the converter\'s statuses and messages are the command\'s', () => {
  const header = source('failures.h');
  const statuses = enumerators(header, 'Status');
  for (const [key, number] of Object.entries(STATUS))
    assert.equal(statuses.get(enumeratorOf(key)), number, `STATUS.${key}`);
  const table = failureTable(header, 'kFailures', statuses);
  assert.ok(FAILURE_MESSAGES.size > 0);
  for (const [status, message] of FAILURE_MESSAGES)
    assert.equal(table.get(status), message, `the message of status ${status}`);
});

test('the checker\'s statuses are the command\'s', () => {
  const statuses = enumerators(source('check/check_failures.h'), 'CheckStatus');
  for (const [key, number] of Object.entries(CHECK_STATUS))
    assert.equal(statuses.get(enumeratorOf(key)), number, `CHECK_STATUS.${key}`);
  // Neither has a message: their report is on standard output.
  const table = failureTable(source('check/check_failures.h'), 'kCheckFailures', statuses);
  for (const number of Object.values(CHECK_STATUS)) assert.equal(table.has(number), false);
});

test('the warning is the converter\'s, byte for byte', () => {
  const header = source('convert/pass.h');
  const literal = (name) => {
    const m = new RegExp(`${name}\\[\\] = "((?:[^"\\\\]|\\\\.)*)";`).exec(header);
    assert.ok(m, `no ${name}`);
    return cString(m[1]);
  };
  assert.equal(WARNING_BEFORE_NAME, literal('kWarningBeforeName'));
  assert.equal(WARNING_AFTER_NAME, literal('kWarningAfterName'));
});

test('the kinds of findings are the checker\'s', () => {
  const checker = source('language/finding.h');
  for (const [key, kind] of Object.entries(KIND))
    assert.ok(checker.includes(`"${kind}"`), `KIND.${key}: the checker has no finding "${kind}"`);
});
