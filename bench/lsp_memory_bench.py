#!/usr/bin/env python3
"""The language server's peak memory under the worst inputs it accepts.

usage: bench/lsp_memory_bench.py [SERVER]   (build/VELDOR-lsp unless given)

Run by hand from the project root after the build; needs GNU time
(/usr/bin/time). Each case starts the server afresh under `time -v`,
speaks the protocol to it on its standard streams, and reads the peak
resident size of the whole process when it has ended:

- a 4 MB program of a million \\>>, each a finding: opened, then typed
  into 20 times (a character inserted in its middle, then removed), each
  change's diagnostics awaited;
- a 60 MB body of nested arrays, and one of [0,0,...], each refused
  while a document stays open (its outline asked for behind them);
- a 60 MB program as bench/gen.py writes it, opened;
- a 52 MB program of \\>> alone, opened (the longest whose JSON, every
  backslash written twice, stays under the 64 MiB a message may have).

Prints one table, and exits 1 when a case passes the bound the server
holds to: 64 MiB plus 8 times the bytes of the documents open.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, '..', 'build', 'VELDOR-lsp')
URI = 'file:///bench.txt'
MIB = 1 << 20


class Server:
    """One run of the server under GNU time."""

    def __init__(self):
        self.process = subprocess.Popen(
            ['/usr/bin/time', '-v', SERVER, '--stdio'], stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.send({'jsonrpc': '2.0', 'id': 1, 'method': 'initialize',
                   'params': {'capabilities': {}}})
        self.until(lambda m: m.get('id') == 1)
        self.send({'jsonrpc': '2.0', 'method': 'initialized', 'params': {}})

    def send_body(self, body):
        self.process.stdin.write(b'Content-Length: %d\r\n\r\n' % len(body) + body)
        self.process.stdin.flush()

    def send(self, message):
        self.send_body(json.dumps(message).encode())

    def read(self):
        length = None
        while True:
            line = self.process.stdout.readline()
            if line in (b'\r\n', b''):
                break
            found = re.match(rb'Content-Length: (\d+)', line)
            if found:
                length = int(found.group(1))
        if length is None:
            raise SystemExit('the server ended early')
        return json.loads(self.process.stdout.read(length))

    def until(self, wanted):
        while True:
            message = self.read()
            if wanted(message):
                return message

    def diagnostics(self):
        return self.until(lambda m: m.get('method') == 'textDocument/publishDiagnostics')

    def open(self, text):
        self.send({'jsonrpc': '2.0', 'method': 'textDocument/didOpen',
                   'params': {'textDocument': {'uri': URI, 'languageId': 'veldor',
                                               'version': 1, 'text': text}}})
        return self.diagnostics()

    def peak_kib(self):
        """Shuts the server down; its peak resident size in KiB."""
        self.send({'jsonrpc': '2.0', 'id': 9, 'method': 'shutdown'})
        self.until(lambda m: m.get('id') == 9)
        self.send({'jsonrpc': '2.0', 'method': 'exit'})
        self.process.stdin.close()
        report = self.process.stderr.read().decode()
        if self.process.wait() != 0:
            raise SystemExit('the server ended with status %d' % self.process.returncode)
        return int(re.search(r'Maximum resident set size \(kbytes\): (\d+)', report).group(1))


def closes_typed_into():
    server = Server()
    text = '\\>> ' * 1_000_000
    start = time.time()
    server.open(text)
    opened = time.time() - start
    keystrokes = 20
    start = time.time()
    at = {'line': 0, 'character': len(text) // 2}
    for version in range(2, 2 + keystrokes):
        after = dict(at, character=at['character'] + (version % 2))
        change = {'range': {'start': at, 'end': after if version % 2 else at},
                  'text': '' if version % 2 else 'x'}
        server.send({'jsonrpc': '2.0', 'method': 'textDocument/didChange',
                     'params': {'textDocument': {'uri': URI, 'version': version},
                                'contentChanges': [change]}})
        server.diagnostics()
    typed = (time.time() - start) / keystrokes
    return (len(text), server.peak_kib(),
            '%.1f s to open, %.0f ms a keystroke' % (opened, typed * 1000))


def refused(body):
    def run():
        server = Server()
        server.open('\\<< GLABEL L \\>>')
        start = time.time()
        server.send_body(body)
        error = server.read().get('error', {})
        took = time.time() - start
        server.send({'jsonrpc': '2.0', 'id': 2, 'method': 'textDocument/documentSymbol',
                     'params': {'textDocument': {'uri': URI}}})
        kept = len(server.until(lambda m: m.get('id') == 2)['result']) == 2
        if error.get('code') != -32600 or not kept:
            raise SystemExit('not refused, or the document lost: %r' % error)
        return 0, server.peak_kib(), 'refused in %.1f s, the document kept' % took
    return run


def opened(text):
    def run():
        server = Server()
        start = time.time()
        server.open(text)
        return len(text), server.peak_kib(), 'opened in %.1f s' % (time.time() - start)
    return run


def generated(size):
    with tempfile.TemporaryDirectory() as directory:
        path = os.path.join(directory, 'program.txt')
        subprocess.run([sys.executable, os.path.join(HERE, 'gen.py'), str(size), path],
                       check=True)
        with open(path, encoding='utf-8', newline='') as f:
            return f.read()


N = 30_000_000
CASES = [
    ('a 4 MB program of a million `\\>>`, typed into', closes_typed_into),
    ('a 60 MB body of nested arrays', refused(b'[' * N + b']' * N)),
    ('a 60 MB body `[0,0,...]`', refused(b'[' + b'0,' * (N - 1) + b'0]')),
    ('a 60 MB program from `bench/gen.py`, opened', opened(generated(60_000_000))),
    ('a 52 MB program of `\\>>` alone, opened', opened('\\>> ' * 13_000_000)),
]

missed = False
print('| Input | Peak | Bound | Result |')
print('|---|---|---|---|')
for title, case in CASES:
    documents, peak, detail = case()
    bound = 64 * MIB + 8 * documents
    within = peak * 1024 <= bound
    missed |= not within
    print('| %s | %d MiB | %d MiB | %s; %s |' % (
        title, round(peak / 1024), bound // MIB, 'within' if within else 'MISSED', detail))
sys.exit(1 if missed else 0)
