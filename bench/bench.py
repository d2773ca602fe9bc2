#!/usr/bin/env python3
"""The converter's cost, measured against the floor of its line hand-off.

usage: bench/bench.py [--no-readme]

Run by hand from the project root after `cmake --workflow --preset
default`; needs valgrind, strace and GNU time (/usr/bin/time). Builds the
floor program, generates realistic programs with bench/gen.py, prints one
table and writes it into README.md between the benchmark markers.

- wall: VELDOR converting the 10 MB program, against the floor copying the
  converted bytes to a new file with one write per line; runs interleaved,
  best of several, as a ratio.
- instructions: user-space instructions per input byte, counted by
  callgrind (deterministic), for VELDOR and for the floor.
- writes: write calls (strace -c) against output lines, on a small input.
- memory: peak resident set on a 2 MB and a 40 MB program.
"""
import os
import re
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORK = os.path.join(ROOT, "build-bench")
VELDOR = os.path.join(ROOT, "build", "VELDOR")
FLOOR = os.path.join(WORK, "floor")
RUNS = 9


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, **kw)


def program(size):
    path = os.path.join(WORK, "prog-%d.txt" % size)
    if not os.path.exists(path):
        run([sys.executable, os.path.join(ROOT, "bench", "gen.py"), str(size),
             path])
    return path


def convert(src, dst):
    run([VELDOR, src, dst, "MAIN"])


def wall_time(cmd):
    start = time.perf_counter()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def instructions(cmd):
    out = os.path.join(WORK, "callgrind.out")
    r = run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out]
            + cmd)
    os.remove(out)
    return int(re.search(r"Collected : (\d+)", r.stderr).group(1))


def write_calls(cmd):
    r = run(["strace", "-f", "-c", "-e", "trace=write,writev,pwrite64"] + cmd)
    calls = 0
    for line in r.stderr.splitlines():
        fields = line.split()
        if fields and fields[-1] in ("write", "writev", "pwrite64"):
            calls += int(fields[3])
    return calls


def peak_kib(cmd):
    r = run(["/usr/bin/time", "-f", "%M"] + cmd)
    return int(r.stderr.strip().splitlines()[-1])


def main():
    os.makedirs(WORK, exist_ok=True)
    run(["c++", "-O2", "-o", FLOOR, os.path.join(ROOT, "bench", "floor.cc")])
    src = program(10_000_000)
    size = os.path.getsize(src)
    out = os.path.join(WORK, "out.txt")
    copy = os.path.join(WORK, "copy.txt")
    convert(src, out)

    veldor_cmd = [VELDOR, src, out, "MAIN"]
    floor_cmd = [FLOOR, out, copy]
    walls = {"veldor": [], "floor": []}
    for _ in range(RUNS):
        walls["veldor"].append(wall_time(veldor_cmd))
        walls["floor"].append(wall_time(floor_cmd))
    wall_v, wall_f = min(walls["veldor"]), min(walls["floor"])

    ins_v = instructions(veldor_cmd) / size
    ins_f = instructions(floor_cmd) / size

    small = program(50_000)
    small_out = os.path.join(WORK, "small.out")
    writes = write_calls([VELDOR, small, small_out, "MAIN"])
    with open(small_out, "rb") as f:
        lines = f.read().count(b"\r\n") + 1

    mem = {}
    for mb in (2, 40):
        mem[mb] = peak_kib([VELDOR, program(mb * 1_000_000),
                            os.path.join(WORK, "mem.out"), "MAIN"])

    lines_10 = open(out, "rb").read().count(b"\r\n") + 1
    table = "\n".join([
        "| Measure | VELDOR | Floor | Result | Target |",
        "|---|---|---|---|---|",
        "| wall time, %.1f MB program, %d output lines (best of %d) "
        "| %.1f ms | %.1f ms | %.2f x floor | <= 1.10 x |"
        % (size / 1e6, lines_10, RUNS, wall_v * 1e3, wall_f * 1e3,
           wall_v / wall_f),
        "| user-space instructions per input byte (callgrind) | %.2f | %.2f "
        "| %.2f | <= 20 |" % (ins_v, ins_f, ins_v),
        "| write calls / output lines (strace -c, %d KB program) | %d | | "
        "%d / %d | equal |" % (os.path.getsize(small) // 1000, writes,
                               writes, lines),
        "| peak resident memory, 2 MB / 40 MB program | %d KiB / %d KiB | | "
        "%s | <= 4 MiB, flat |" % (mem[2], mem[40],
                                   "flat" if abs(mem[40] - mem[2]) <= 256
                                   else "grows"),
    ])
    print(table)

    if "--no-readme" not in sys.argv:
        readme = os.path.join(ROOT, "README.md")
        text = open(readme).read()
        begin, end = "<!-- benchmark -->", "<!-- /benchmark -->"
        a, b = text.index(begin) + len(begin), text.index(end)
        with open(readme, "w") as f:
            f.write(text[:a] + "\n" + table + "\n" + text[b:])


if __name__ == "__main__":
    main()
