#!/usr/bin/env python3
"""Writes a folder of well-formed .blm and .bml movies for the benchmark.

The same seed and size always give the same files. Sizes run from a few
kilobytes to several megabytes, line ends are LF or CR LF per file, and the
movies look like real ones: header lines, comments, moving patterns, varied
durations, indentation in the markup.

    make_corpus.py FOLDER --megabytes 200 --seed 1
"""

import argparse
import math
import os
import random
import sys

COLUMNS = 18
ROWS = 8


def row_patterns(rng, alphabet, period):
    """Eight cyclic strings, each long enough to cut 18 characters from any offset."""
    patterns = []
    for _ in range(ROWS):
        kind = rng.random()
        if kind < 0.4:  # a wave of levels
            phase = rng.random() * math.tau
            cells = [alphabet[int((math.sin(phase + math.tau * i / period) + 1) / 2 * (len(alphabet) - 1) + 0.5)]
                     for i in range(period)]
        elif kind < 0.7:  # sparse dots
            cells = [rng.choice(alphabet) if rng.random() < 0.2 else alphabet[0] for _ in range(period)]
        else:  # noise
            cells = [rng.choice(alphabet) for _ in range(period)]
        text = "".join(cells)
        patterns.append(text * (COLUMNS // period + 2))
    return patterns


def frame_rows(patterns, period, frame, speeds):
    return [patterns[r][(frame * speeds[r]) % period:][:COLUMNS] for r in range(ROWS)]


def durations(rng):
    choices = [20, 40, 50, 80, 100, 120, 150, 200, 250, 400, 500, 1000]
    steady = rng.choice(choices)
    return lambda: steady if rng.random() < 0.8 else rng.choice(choices)


def blm_lines(rng, target_bytes, eol):
    period = rng.choice([18, 20, 24, 30, 36])
    patterns = row_patterns(rng, "01", period)
    speeds = [rng.randint(0, 3) for _ in range(ROWS)]
    duration = durations(rng)
    blank_between = rng.random() < 0.5
    lines = [rng.choice(["Animation", "Lauflicht", "Test pattern", "Scroller"]) + " " + str(rng.randint(1, 999))]
    if rng.random() < 0.5:
        lines.append("# made by the benchmark corpus")
    size = sum(len(line) + eol for line in lines)
    frame = 0
    while size < target_bytes:
        head = "@" + str(duration()) if rng.random() < 0.95 else "@ " + str(duration()) + " "
        block = [head] + frame_rows(patterns, period, frame, speeds)
        if blank_between:
            block.append("")
        lines.extend(block)
        size += sum(len(line) + eol for line in block)
        frame += 1
    return lines


def bml_lines(rng, target_bytes, eol):
    bits = rng.choice([1, 2, 3, 3, 4, 4])
    alphabet = "0123456789"[: min(10, 1 << bits)]
    period = rng.choice([18, 20, 24, 30, 36])
    patterns = row_patterns(rng, alphabet, period)
    speeds = [rng.randint(0, 3) for _ in range(ROWS)]
    duration = durations(rng)
    indent = rng.choice(["  ", "    ", "\t"])
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<blm width="%d" height="%d" bits="%d" channels="1">' % (COLUMNS, ROWS, bits),
        indent + "<header>",
        indent * 2 + "<title>Movie %d</title>" % rng.randint(1, 9999),
        indent * 2 + "<author>benchmark corpus</author>",
        indent * 2 + "<duration>%d</duration>" % rng.randint(1000, 600000),
        indent + "</header>",
    ]
    size = sum(len(line) + eol for line in lines)
    frame = 0
    while size < target_bytes:
        block = [indent + '<frame duration="%d">' % duration()]
        block += [indent * 2 + "<row>" + row + "</row>" for row in frame_rows(patterns, period, frame, speeds)]
        block.append(indent + "</frame>")
        lines.extend(block)
        size += sum(len(line) + eol for line in block)
        frame += 1
    lines.append("</blm>")
    return lines


def file_sizes(rng, total_bytes):
    """Log-uniform sizes from 2 KiB to a tenth of the corpus (at most 16 MiB), summing to the total."""
    largest = max(64 * 1024, min(16 << 20, total_bytes // 10))
    sizes, left = [], total_bytes
    while left > 0:
        size = min(left, int(math.exp(rng.uniform(math.log(2048), math.log(largest)))))
        sizes.append(size)
        left -= size
    return sizes


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--megabytes", type=float, default=200)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    os.makedirs(args.folder, exist_ok=True)
    total = 0
    for number, size in enumerate(file_sizes(rng, int(args.megabytes * 1e6))):
        is_bml = rng.random() < 0.5
        extension = rng.choice([".bml", ".bml", ".BML"] if is_bml else [".blm", ".blm", ".BLM"])
        newline = "\r\n" if rng.random() < 0.5 else "\n"
        lines = (bml_lines if is_bml else blm_lines)(rng, size, len(newline))
        text = newline.join(lines) + (newline if rng.random() < 0.9 else "")
        path = os.path.join(args.folder, "movie-%04d%s" % (number, extension))
        with open(path, "w", encoding="ascii", newline="") as out:
            out.write(text)
        total += len(text)
    print("%s: %d movies, %.1f MB" % (args.folder, number + 1, total / 1e6), file=sys.stderr)


if __name__ == "__main__":
    main()
