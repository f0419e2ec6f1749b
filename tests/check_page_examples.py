#!/usr/bin/env python3
"""Runs the examples of a page (the README, a manual page) and compares what
they print with what the page shows.

An example is a fenced block (``` lines) whose first line begins with "$ ".
Each "$ " line is a command; the lines after it, up to the next "$ " line or
the end of the block, are what it prints, standard output and standard error
together in the order printed. Every command must exit with status 0 (an
example of a failure shows its status itself, as in `...; echo "exit status $?"`).
Trailing blanks of each line and blank lines at the end of an output are not
compared. Blocks that do not begin with "$ " (a synopsis, a movie's text, a
command that opens a window) are left alone.

The examples of a page run in order, each command by bash, in one fresh copy
of the examples folder in which the examples' frame file VX2.BIN has already
been made from input/ (as `make convert` leaves it), with the programs named
on the command line first on the PATH. In a manual page (.scd), a backslash
escapes the character after it, as scdoc reads it.
"""

import argparse
import difflib
import os
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field

PROMPT = "$ "
COMMAND_TIMEOUT_SECONDS = 120


@dataclass
class Example:
    line_number: int
    command: str
    expected: list = field(default_factory=list)


def unescape_scdoc(text):
    out = []
    i = 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            i += 1
        out.append(text[i])
        i += 1
    return "".join(out)


def fenced_blocks(lines):
    """Yields (line number of the first line inside, lines) for each fenced block."""
    inside = False
    start = 0
    block = []
    for number, line in enumerate(lines, start=1):
        if line.strip().startswith("```"):
            if inside:
                yield start, block
                block = []
            else:
                start = number + 1
            inside = not inside
        elif inside:
            block.append(line)
    if inside:
        raise ValueError(f"line {start - 1}: a fenced block that is never closed")


def examples_of(page_path):
    with open(page_path, encoding="utf-8") as page:
        lines = page.read().split("\n")
    if page_path.endswith(".scd"):
        lines = [unescape_scdoc(line) for line in lines]
    examples = []
    for start, block in fenced_blocks(lines):
        if not block or not block[0].startswith(PROMPT):
            continue
        for offset, line in enumerate(block):
            if line.startswith(PROMPT):
                examples.append(Example(start + offset, line[len(PROMPT):]))
            else:
                examples[-1].expected.append(line)
    return examples


def comparable(lines):
    lines = [line.rstrip() for line in lines]
    while lines and not lines[-1]:
        lines.pop()
    return lines


def run(command, folder, environment):
    try:
        done = subprocess.run(["bash", "-c", command], cwd=folder, env=environment,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=COMMAND_TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        return None, [f"(no end after {COMMAND_TIMEOUT_SECONDS} s)"]
    return done.returncode, done.stdout.decode("utf-8", errors="replace").split("\n")


def check_page(page_path, page_name, examples_folder, environment):
    """Returns the failures of the page, each a text that names the page and the line."""
    examples = examples_of(page_path)
    if not examples:
        return [f"{page_name}: no example found (a block that begins with \"{PROMPT}\")"]
    failures = []
    with tempfile.TemporaryDirectory(prefix="page-examples-") as temporary:
        folder = os.path.join(temporary, "examples")
        shutil.copytree(examples_folder, folder, symlinks=True)
        status, output = run("varnolux-convert input/ VX2.BIN", folder, environment)
        if status != 0:
            return [f"{page_name}: the examples' frame file could not be made:\n" + "\n".join(output)]
        for example in examples:
            status, output = run(example.command, folder, environment)
            expected, actual = comparable(example.expected), comparable(output)
            problems = []
            if status != 0:
                problems.append(f"exit status {status}" if status is not None else "no exit")
            if actual != expected:
                problems.append("output differs:\n" + "\n".join(
                    difflib.unified_diff(expected, actual, "shown on the page", "printed", lineterm="")))
            if problems:
                failures.append(f"{page_name}:{example.line_number}: $ {example.command}\n  "
                                + "\n  ".join(problems))
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--examples", required=True, help="the examples folder to copy")
    parser.add_argument("--program", action="append", default=[],
                        help="a program the examples run (its folder goes first on the PATH)")
    parser.add_argument("--name", help="the page's name in messages (default: its path)")
    parser.add_argument("page")
    arguments = parser.parse_args()

    environment = dict(os.environ)
    folders = [os.path.dirname(os.path.abspath(program)) for program in arguments.program]
    environment["PATH"] = os.pathsep.join(folders + [environment.get("PATH", "/usr/bin:/bin")])
    environment["LC_ALL"] = "C.UTF-8"
    for variable in ("COLORTERM", "NO_COLOR"):
        environment.pop(variable, None)

    name = arguments.name or arguments.page
    failures = check_page(arguments.page, name, arguments.examples, environment)
    for failure in failures:
        print(failure, file=sys.stderr)
    if failures:
        print(f"{name}: {len(failures)} example(s) fail", file=sys.stderr)
        return 1
    print(f"{name}: every example prints what the page shows")
    return 0


if __name__ == "__main__":
    sys.exit(main())
