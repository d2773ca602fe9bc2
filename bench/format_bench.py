#!/usr/bin/env python3
"""The formatter's cost, measured against the converter on the same input.

usage: bench/format_bench.py

Run by hand from the project root after `cmake --workflow --preset
default` (and `npm ci --prefix tests/lsp` for the server's row); needs
GNU time (/usr/bin/time). Makes the two programs of about 10 MB that
bench/bench.py makes (generated and corpus), and prints a table for the
README. Exits 1 when a target is missed:
- wall: VELDOR-format printing the formatted program (to /dev/null)
  against VELDOR converting it, the median of 21 pairs run A B A B on
  one pinned processor, each pair a ratio, at most 1.5;
- memory: the formatter's peak resident set flat from a 2 MB to a 40 MB
  program (within 1 MiB), as it streams;
- the server: VELDOR-lsp answering textDocument/formatting on a 1 MB
  program (bench/format_lsp_bench.mjs), at most 50 ms.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench  # noqa: E402  the programs and the pinned pairs

ROOT = bench.ROOT
FORMAT = os.path.join(ROOT, "build", "VELDOR-format")
WALL_LIMIT = 1.5
FLAT_KIB = 1024


def to_null(cmd):
    """Runs `cmd`, its standard output to /dev/null, and gives the time."""
    start = bench.time.perf_counter()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    return bench.time.perf_counter() - start


def measure(title, src):
    out = os.path.join(bench.WORK, "out.txt")
    format_cmd = [FORMAT, src]
    veldor_cmd = [bench.VELDOR, src, out, "MAIN"]
    ratios, walls_f, walls_v = [], [], []
    for _ in range(bench.PAIRS):
        f = to_null(bench.pinned(format_cmd))
        v = to_null(bench.pinned(veldor_cmd))
        walls_f.append(f)
        walls_v.append(v)
        ratios.append(f / v)
    ratio = bench.median(ratios)
    row = ("| formatting, %s program, %.1f MB (median of %d pairs, pinned) | "
           "%.1f ms | %.1f ms | %.3f x VELDOR | <= %.2f x |"
           % (title, os.path.getsize(src) / 1e6, bench.PAIRS,
              bench.median(walls_f) * 1e3, bench.median(walls_v) * 1e3,
              ratio, WALL_LIMIT))
    return row, ratio <= WALL_LIMIT


def main():
    os.makedirs(bench.WORK, exist_ok=True)
    rows, ok = [], True
    for title, make in (("generated", bench.generated),
                        ("corpus", bench.corpus)):
        row, good = measure(title, make(bench.SIZE))
        rows.append(row)
        ok &= good
    small = bench.peak_kib([FORMAT, bench.generated(2_000_000)])
    large = bench.peak_kib([FORMAT, bench.generated(40_000_000)])
    flat = large - small <= FLAT_KIB
    rows.append("| formatter's peak memory, 2 MB / 40 MB program | %d KiB / "
                "%d KiB | | %+d KiB | <= %+d KiB |"
                % (small, large, large - small, FLAT_KIB))
    ok &= flat
    r = subprocess.run(["node", os.path.join(ROOT, "bench",
                                             "format_lsp_bench.mjs")],
                       capture_output=True, text=True)
    sys.stderr.write(r.stderr)
    rows.append(r.stdout.strip())
    ok &= r.returncode == 0
    print("| What | VELDOR-format | VELDOR | Figure | Target |")
    print("|---|---|---|---|---|")
    print("\n".join(rows))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
