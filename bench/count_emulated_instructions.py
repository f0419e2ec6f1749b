#!/usr/bin/env python3
"""Counts the instructions that a foreign program executes under qemu-user, by
function: qemu logs every block of guest code it translates (in_asm) and every
time it enters one (exec; nochain so that no block runs on into the next
unlogged), and the count is the sum, over the entries, of the instructions of
the block entered. This is the one count that an emulator gives here: valgrind
runs no foreign code, and Debian's qemu-user has no plugins.

    count_emulated_instructions.py --bytes N [--qemu-option -cpu ...] -- qemu-arm-static PROGRAM ARGS...

prints instructions per byte of input (N bytes), in all and for each function
with at least 0.01 an input byte.
"""

import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile

BLOCK_START = re.compile(r"^IN: ?(.*)$")
INSTRUCTION = re.compile(r"^0x([0-9a-f]+):")
ENTRY = re.compile(r"^Trace \d+: 0x[0-9a-f]+ \[[0-9a-f]+/([0-9a-f]+)/")


def demangled(names):
    if not names:
        return {}
    try:
        out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return {name: name for name in names}
    return dict(zip(names, out.splitlines()))


def short(name):
    name = name.replace("(anonymous namespace)::", "").replace("varnolux::", "")
    name = re.sub(r"\(.*$", "", name)
    return name or "(no symbol: the loader, the C library)"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bytes", type=int, required=True, help="the bytes of input the run converts")
    parser.add_argument("command", nargs=argparse.REMAINDER, help="qemu-user, its options, the program and its arguments")
    arguments = parser.parse_args()
    command = [word for word in arguments.command if word != "--"]
    if len(command) < 2:
        parser.error("give the emulator and the program")
    blocks = {}  # guest address -> (instructions, function)
    entries = collections.Counter()
    with tempfile.TemporaryDirectory() as work:
        log = os.path.join(work, "log")
        emulator, rest = command[0], command[1:]
        subprocess.run([emulator, "-d", "in_asm,exec,nochain", "-D", log] + rest,
                       stdout=subprocess.DEVNULL, check=True)
        with open(log, errors="replace") as lines:
            function, start, count = None, None, 0
            for line in lines:
                if function is not None:
                    match = INSTRUCTION.match(line)
                    if match:
                        start = start if start is not None else int(match.group(1), 16)
                        count += 1
                        continue
                    if start is not None:
                        blocks[start] = (count, function)
                    function = None
                match = BLOCK_START.match(line)
                if match:
                    function, start, count = match.group(1).strip(), None, 0
                    continue
                match = ENTRY.match(line)
                if match:
                    entries[int(match.group(1), 16)] += 1
            if function is not None and start is not None:
                blocks[start] = (count, function)
    by_function = collections.Counter()
    for address, times in entries.items():
        instructions, function = blocks.get(address, (0, "?"))
        by_function[function] += instructions * times
    names = demangled(sorted(by_function))
    merged = collections.Counter()
    for function, count in by_function.items():
        merged[short(names.get(function, function))] += count
    total = sum(merged.values())
    print("  %-56s %6.3f" % ("in all", total / arguments.bytes))
    for function, count in merged.most_common():
        if count / arguments.bytes >= 0.01:
            print("  %-56s %6.3f" % (function[:56], count / arguments.bytes))
    return 0


if __name__ == "__main__":
    sys.exit(main())
