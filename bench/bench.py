#!/usr/bin/env python3
"""The converter's cost, measured against the floor of its line hand-off.

usage: bench/bench.py [--no-readme]

Run by hand from the project root after `cmake --workflow --preset
default`; needs valgrind, strace and GNU time (/usr/bin/time). Builds the
floor program, makes two programs of about 10 MB, prints one table and
writes it into README.md between the benchmark markers.

The two programs:
- generated: bench/gen.py's realistic program, with labels, jumps, nested
  programs, strings, long graphics-data tokens and CR LF lines;
- corpus: the real programs of ../shared/corpus one after another, again
  and again, so that tokens have their real sizes (about 5 bytes a line).

The guard, for each program:
- instructions: user-space instructions per input byte by callgrind,
  which counts the same for the same binary and input whatever else the
  machine does, so it is the figure held: at most 10 % above 28.9
  (generated) and 40.3 (corpus), the converter's cost before its reader
  became an object of its own;
- wall: against gross regressions, VELDOR converting it against the
  floor, which reads the source in 64 KiB blocks and writes VELDOR's
  output lines with one write each and does nothing else (bench/floor.cc):
  the median of 21 pairs run A B A B on one pinned processor, each pair
  a ratio, within 1.10 (single best times drift more on a shared machine
  than the few per cent judged);
- writes: write calls (strace -c) equal output lines, on a small input;
- memory: peak resident set flat from a 2 MB to a 40 MB program;
- the checker: VELDOR-check on each program within half of VELDOR's wall
  time (interleaved, best of 9), and within 8 MiB of memory.
Instructions per input byte and per output line (callgrind) stand in the
table as information.
"""
import glob
import os
import re
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORK = os.path.join(ROOT, "build-bench")
VELDOR = os.path.join(ROOT, "build", "VELDOR")
CHECKER = os.path.join(ROOT, "build", "VELDOR-check")
FLOOR = os.path.join(WORK, "floor")
CORPUS = os.path.join(ROOT, "..", "shared", "corpus")
RUNS = 9
PAIRS = 21
SIZE = 10_000_000
WALL_LIMIT = 1.10
# Instructions per input byte, at most 10 % above these.
INSTRUCTIONS_BEFORE = {"generated": 28.9, "corpus": 40.3}
INSTRUCTIONS_LIMIT = 1.10
CHECK_LIMIT = 0.5
CHECK_MEMORY_KIB = 8 * 1024


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, **kw)


def generated(size):
    path = os.path.join(WORK, "gen-%d.txt" % size)
    if not os.path.exists(path):
        run([sys.executable, os.path.join(ROOT, "bench", "gen.py"), str(size),
             path])
    return path


def corpus(size):
    path = os.path.join(WORK, "corpus-%d.txt" % size)
    if not os.path.exists(path):
        programs = []
        for name in sorted(glob.glob(os.path.join(CORPUS, "*.txt"))):
            with open(name, "rb") as f:
                programs.append(f.read().rstrip(b"\x1a") + b"\r\n")
        if not programs:
            sys.exit("bench: no programs in " + CORPUS)
        out, total = [], 0
        while total < size:
            for p in programs:
                out.append(p)
                total += len(p)
        with open(path, "wb") as f:
            f.write(b"".join(out))
    return path


def pinned(cmd):
    """`cmd` on one processor, the last this process may use, so that
    the pairs compared run alike."""
    cpu = max(os.sched_getaffinity(0))
    return ["taskset", "-c", str(cpu)] + cmd


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


def wall_time(cmd):
    start = time.perf_counter()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def instructions(cmd):
    out = os.path.join(WORK, "callgrind.out")
    r = run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out]
            + cmd, text=True)
    os.remove(out)
    return int(re.search(r"Collected : (\d+)", r.stderr).group(1))


def write_calls(cmd):
    r = run(["strace", "-f", "-c", "-e", "trace=write,writev,pwrite64"] + cmd,
            text=True)
    calls = 0
    for line in r.stderr.splitlines():
        fields = line.split()
        if fields and fields[-1] in ("write", "writev", "pwrite64"):
            calls += int(fields[3])
    return calls


def peak_kib(cmd):
    r = run(["/usr/bin/time", "-f", "%M"] + cmd, text=True)
    return int(r.stderr.strip().splitlines()[-1])


def lines_of(path):
    with open(path, "rb") as f:
        return f.read().count(b"\r\n") + 1


def measure(title, src):
    """The rows of one program: wall against the floor, instructions."""
    size = os.path.getsize(src)
    out = os.path.join(WORK, "out.txt")
    copy = os.path.join(WORK, "copy.txt")
    veldor_cmd = [VELDOR, src, out, "MAIN"]
    floor_cmd = [FLOOR, src, out, copy]
    run(veldor_cmd)
    lines = lines_of(out)
    ratios, walls_v, walls_f = [], [], []
    for _ in range(PAIRS):
        v = wall_time(pinned(veldor_cmd))
        f = wall_time(pinned(floor_cmd))
        walls_v.append(v)
        walls_f.append(f)
        ratios.append(v / f)
    ratio = median(ratios)
    ins_v = instructions(veldor_cmd)
    ins_f = instructions(floor_cmd)
    per_byte = ins_v / size
    ins_limit = INSTRUCTIONS_BEFORE[title] * INSTRUCTIONS_LIMIT
    rows = [
        "| user-space instructions per input byte / per output line, %s, "
        "%.1f MB (callgrind) | %.1f / %.0f | %.1f / %.0f | %.1f per byte | "
        "<= %.1f per byte |"
        % (title, size / 1e6, per_byte, ins_v / lines, ins_f / size,
           ins_f / lines, per_byte, ins_limit),
        "| wall time, %s program, %d output lines (median of %d pairs, "
        "pinned) | %.1f ms | %.1f ms | %.3f x floor | <= %.2f x |"
        % (title, lines, PAIRS, median(walls_v) * 1e3,
           median(walls_f) * 1e3, ratio, WALL_LIMIT),
    ]
    return rows, ratio <= WALL_LIMIT and per_byte <= ins_limit


def measure_checker(title, src):
    """The rows of the checker on one program: wall against VELDOR's,
    memory."""
    out = os.path.join(WORK, "out.txt")
    veldor_cmd = [VELDOR, src, out, "MAIN"]
    check_cmd = [CHECKER, src, "MAIN"]
    walls = {"veldor": [], "check": []}
    for _ in range(RUNS):
        walls["veldor"].append(wall_time(veldor_cmd))
        # Its findings (the report) are thrown away, as wall_time does.
        start = time.perf_counter()
        subprocess.run(check_cmd, stdout=subprocess.DEVNULL)
        walls["check"].append(time.perf_counter() - start)
    wall_v, wall_c = min(walls["veldor"]), min(walls["check"])
    ratio = wall_c / wall_v
    r = subprocess.run(["/usr/bin/time", "-f", "%M"] + check_cmd,
                       capture_output=True, text=True)
    kib = int(r.stderr.strip().splitlines()[-1])
    rows = [
        "| checker wall time, %s program (best of %d, interleaved) | "
        "%.1f ms | %.1f ms (VELDOR) | %.3f x VELDOR | <= %.2f x |"
        % (title, RUNS, wall_c * 1e3, wall_v * 1e3, ratio, CHECK_LIMIT),
        "| checker peak resident memory, %s program | %d KiB | | %s | "
        "<= %d KiB |" % (title, kib, "within" if kib <= CHECK_MEMORY_KIB
                         else "over", CHECK_MEMORY_KIB),
    ]
    return rows, ratio <= CHECK_LIMIT and kib <= CHECK_MEMORY_KIB


def main():
    os.makedirs(WORK, exist_ok=True)
    run(["c++", "-O2", "-o", FLOOR, os.path.join(ROOT, "bench", "floor.cc")])
    rows, ok = [], True
    for title, src in (("generated", generated(SIZE)),
                       ("corpus", corpus(SIZE))):
        r, good = measure(title, src)
        rows += r
        ok = ok and good

    for title, src in (("generated", generated(SIZE)),
                       ("corpus", corpus(SIZE))):
        r, good = measure_checker(title, src)
        rows += r
        ok = ok and good

    small = generated(50_000)
    small_out = os.path.join(WORK, "small.out")
    writes = write_calls([VELDOR, small, small_out, "MAIN"])
    lines = lines_of(small_out)
    ok = ok and writes == lines

    mem = {}
    for mb in (2, 40):
        mem[mb] = peak_kib([VELDOR, generated(mb * 1_000_000),
                            os.path.join(WORK, "mem.out"), "MAIN"])
    flat = abs(mem[40] - mem[2]) <= 256
    ok = ok and flat

    table = "\n".join([
        "| Measure | VELDOR | Floor | Result | Target |",
        "|---|---|---|---|---|",
    ] + rows + [
        "| write calls / output lines (strace -c, %d KB program) | %d | | "
        "%d / %d | equal |" % (os.path.getsize(small) // 1000, writes,
                               writes, lines),
        "| peak resident memory, 2 MB / 40 MB program | %d KiB / %d KiB | | "
        "%s | flat |" % (mem[2], mem[40], "flat" if flat else "grows"),
    ])
    print(table)
    print("guard:", "holds" if ok else "FAILS")

    if "--no-readme" not in sys.argv:
        readme = os.path.join(ROOT, "README.md")
        text = open(readme).read()
        begin, end = "<!-- benchmark -->", "<!-- /benchmark -->"
        a, b = text.index(begin) + len(begin), text.index(end)
        with open(readme, "w") as f:
            f.write(text[:a] + "\n" + table + "\n" + text[b:])
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
