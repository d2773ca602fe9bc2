#!/usr/bin/env python3
"""Writes a realistic program of about SIZE bytes for the benchmark.

usage: gen.py SIZE OUT [--mistakes]

DOS text (CR LF lines, indented), one outer program with labels at its
top level and jumps among them, nested programs and local variables,
conditionals and loops, strings, numbers, and graphics objects whose data
is one long hexadecimal token. The same SIZE always gives the same bytes.

With --mistakes, mistakes the checker finds are strewn among the lines,
about one problem every 110 bytes (89,713 rows of Problems for 10 MB): a
jump to a misspelt label, a label inside a nested program (which the
converter warns of too) or a label defined again. Without it the bytes
are those the converter's benchmark has always measured.
"""
import random
import sys

COMMANDS = ["DUP", "SWAP", "DROP", "OVER", "ROT", "+", "-", "*", "/", "==",
            "<", ">", "SIN", "COS", "SQ", "\\v/", "R\\->C", "C\\->R", "GET",
            "PUT", "SIZE", "OBJ\\->", "\\->LIST", "DISP", "FREEZE", "PVIEW",
            "LINE", "BOX", "PIXON", "ERASE", "MOD", "IP", "FP", "ABS", "NEG"]
WORDS = ["Computing...", "Result", "Done", "Press", "any", "key", "N=",
         "Angle", "Radius", "Score:", "Level", "Error!"]


def block(rng, out, depth):
    """One statement group, nested to at most `depth` more levels."""
    pad = "  " * (4 - depth)
    kind = rng.random()
    if depth > 0 and kind < 0.15:
        names = rng.sample("abcdefghxyz", rng.randint(1, 3))
        out.append(pad + "\\-> " + " ".join(names))
        out.append(pad + "\\<<")
        for _ in range(rng.randint(1, 3)):
            block(rng, out, depth - 1)
        out.append(pad + "\\>>")
    elif depth > 0 and kind < 0.30:
        out.append(pad + "IF " + rng.choice("abcnxy") + " 0 > THEN")
        block(rng, out, depth - 1)
        out.append(pad + "ELSE")
        block(rng, out, depth - 1)
        out.append(pad + "END")
    elif depth > 0 and kind < 0.40:
        out.append(pad + "1 " + str(rng.randint(2, 64)) + " FOR i")
        block(rng, out, depth - 1)
        out.append(pad + "NEXT")
    elif kind < 0.50:
        words = " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 4)))
        out.append(pad + '"' + words + '" ' + str(rng.randint(1, 7)) + " DISP")
    elif kind < 0.52:
        w, h = rng.choice([(131, 64), (131, 80), (64, 64), (32, 32)])
        size = ((w + 7) // 8 + 1) // 2 * 2 * h
        data = "".join(rng.choice("0123456789ABCDEF") for _ in range(size))
        out.append(pad + "GROB %d %d %s" % (w, h, data))
        out.append(pad + "{ #0d #0d } SWAP REPL")
    else:
        line = []
        for _ in range(rng.randint(2, 8)):
            r = rng.random()
            if r < 0.35:
                line.append(str(rng.randint(0, 999)))
            elif r < 0.45:
                line.append("%d.%d" % (rng.randint(0, 99), rng.randint(0, 99)))
            elif r < 0.55:
                line.append("'" + rng.choice("ABCNXYZ") + "'")
            else:
                line.append(rng.choice(COMMANDS))
        if rng.random() < 0.3:
            line += ["'" + rng.choice("ABCNXYZ") + "'", "STO"]
        out.append(pad + " ".join(line))


def mistake(rng, out, label):
    """One line the checker finds fault with, in the chunk of `label`."""
    kind = rng.random()
    if kind < 0.7:
        out.append("  GOTOGL L%dX" % rng.randint(1, label))
    elif kind < 0.9:
        out.append("  \\<< GLABEL L%dIN \\>> EVAL" % label)
    else:
        out.append("  GLABEL L%d" % rng.randint(1, label))


def main():
    size, path = int(sys.argv[1]), sys.argv[2]
    mistakes = random.Random(-size) if "--mistakes" in sys.argv[3:] else None
    rng = random.Random(size)
    out = ["\\<<"]
    total, label = 0, 0
    while total < size:
        chunk = []
        label += 1
        chunk.append("GLABEL L%d" % label)
        for _ in range(rng.randint(3, 12)):
            block(rng, chunk, 3)
            while mistakes and mistakes.random() < 0.495:
                mistake(mistakes, chunk, label)
        if rng.random() < 0.6:
            chunk.append("  IF DUP 0 == THEN GOTOGL L%d END"
                         % rng.randint(1, label + 5))
        else:
            chunk.append("  GOTOGL L%d" % rng.randint(1, label + 5))
        out += chunk
        total += sum(len(l) + 2 for l in chunk)
    out.append("\\>>")
    with open(path, "wb") as f:
        f.write("\r\n".join(out).encode() + b"\r\n")


if __name__ == "__main__":
    main()
