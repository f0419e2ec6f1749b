#!/usr/bin/env python3
"""Fails when an include of the project points up its floors.

  check_includes.py SOURCE_DIR    checks the tree, prints every wrong include
  check_includes.py --self-test   shows on a small made-up tree that each
                                  rule finds what it is there for
"""

import pathlib
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)

# The one place per format that picks the reference path or a fast path.
CHOOSERS = {"conversion/convert_blm.cc", "conversion/convert_bml.cc"}
# Files beside the rules that name a kernel or let one scan a block, through
# the one dispatch header, and nothing else of kernels/.
KERNEL_USERS = {"conversion/block_index.h", "conversion/conversion_paths.h"}
# What a fast path must never include: the converters and what reports on them.
CONVERTERS = re.compile(r"^conversion/(convert_[a-z_]+|read_movie_line|movie_report|diagnostic_line)\.h$")
# The leaves that kernels may use besides each other.
KERNEL_LEAVES = {"conversion/frame_layout.h", "conversion/movie_bytes.h", "conversion/pixel_rules.h"}
# Floor 1, the leaf rules: they include only each other and the platform
# layer, so that whatever includes a leaf reaches nothing more through it.
LEAVES = {
    f"conversion/{name}"
    for name in ("pixel_rules.h", "movie_bytes.h", "frame.h", "frame_layout.h", "frame_rows.h", "frame_rows.cc",
                 "blm_rules.h", "blm_rules.cc", "bml_rules.h", "bml_rules.cc", "parse_integer.h",
                 "parse_integer.cc", "errors.h", "errors.cc")
}
# Floor 2 beside the kernels: the two files, a run and what the line readers
# keep. They include leaves, each other and the platform layer; the block
# index and the paths reach the kernels through kernels.h.
FLOOR_2 = {
    f"conversion/{name}"
    for name in ("input_file.h", "input_file.cc", "output_file.h", "output_file.cc", "block_index.h",
                 "block_index.cc", "conversion_run.h", "conversion_run.cc", "line_keeper.h", "line_keeper.cc",
                 "line_reach.h", "io_batch.h", "conversion_paths.h")
}
FACES = ("ui/", "cli/", "frames/commands/", "web/")


def faults_of(path, included, reached=False):
    """The reasons why the file at path (relative, with '/') may not include included (or, with
    reached, reach it through the headers it includes)."""
    if path.startswith("platform/"):
        if not included.startswith("platform/"):
            yield "the platform layer includes nothing above it"
        return
    if path.startswith("conversion/"):
        if not included.startswith(("conversion/", "platform/")):
            yield "the conversion includes only itself and the platform layer"
        elif path.startswith("conversion/kernels/"):
            leaves = LEAVES if reached else KERNEL_LEAVES
            if not (included.startswith(("conversion/kernels/", "platform/")) or included in leaves):
                yield "a kernel includes only kernels and the leaf rules"
        elif path.startswith("conversion/fast/"):
            if CONVERTERS.match(included):
                yield "a fast path includes no converter"
        elif path in LEAVES:
            if not (included in LEAVES or included.startswith("platform/")):
                yield "a leaf rule includes only leaves and the platform layer"
        elif path in FLOOR_2 and not (included in LEAVES or included in FLOOR_2 or included.startswith("platform/")):
            if path not in KERNEL_USERS or included != "conversion/kernels/kernels.h":
                yield "floor 2 includes only itself, the leaves, the platform layer and kernels.h"
        elif included.startswith("conversion/fast/") and path not in CHOOSERS:
            yield "only a chooser includes fast/"
        elif included.startswith("conversion/kernels/") and path not in CHOOSERS:
            if path not in KERNEL_USERS or included != "conversion/kernels/kernels.h":
                yield "only a chooser, or the kernel's users through kernels.h, include kernels/"
        return
    if path.startswith("frames/") and not path.startswith("frames/commands/"):
        if included.startswith(FACES):
            yield "the frames library includes nothing of its program or of another face"


def check(root):
    root = pathlib.Path(root)
    faults = []
    graph = {}
    for folder in ("platform", "conversion", "frames"):
        for file in sorted((root / folder).rglob("*")):
            if file.suffix not in (".h", ".cc"):
                continue
            path = file.relative_to(root).as_posix()
            graph[path] = INCLUDE.findall(file.read_text(encoding="utf-8", errors="replace"))
            for included in graph[path]:
                for reason in faults_of(path, included):
                    faults.append(f"{path} includes {included}: {reason}")
    # What a leaf, a kernel or a fast path reaches through the headers it
    # includes is held to its own rule too, so that no floor is reached
    # through a file that is allowed.
    for path in sorted(graph):
        if not (path in LEAVES or path.startswith(("conversion/kernels/", "conversion/fast/"))):
            continue
        faults.extend(reach_faults(path, graph))
    return faults


def reach_faults(path, graph):
    """What path reaches beyond its direct includes that its rule forbids, with the include it goes through."""
    via = {}
    waiting = [(included, included) for included in graph[path]]
    while waiting:
        header, first = waiting.pop()
        for reached in graph.get(header, []):
            if reached != path and reached not in via and reached not in graph[path]:
                via[reached] = first
                waiting.append((reached, first))
    for reached, first in sorted(via.items()):
        for reason in faults_of(path, reached, reached=True):
            yield f"{path} reaches {reached} through {first}: {reason}"


def self_test():
    # Each wrong include below must be found, and the right ones must not.
    tree = {
        "platform/file_system.h": ['platform/errors.h', 'conversion/frame.h'],
        "conversion/convert_blm.cc": ['conversion/fast/blm_frames.h', 'conversion/kernels/kernels.h'],
        "conversion/read_movie_line.cc": ['conversion/line_keeper.h', 'conversion/fast/line_where_it_stands.h'],
        "conversion/input_file.h": ['conversion/block_index.h', 'conversion/kernels/block_scan.h'],
        "conversion/block_index.h": ['conversion/kernels/kernels.h'],
        "conversion/fast/bml_frames.h": ['conversion/bml_rules.h', 'conversion/convert_bml.h'],
        "conversion/kernels/avx2.cc": ['conversion/pixel_rules.h', 'conversion/input_file.h'],
        "conversion/errors.h": ['frames/palette.h'],
        # A leaf that reaches floor 2, and floor 2 a converter, through headers they are allowed.
        "conversion/bml_rules.h": ['conversion/frame.h', 'conversion/pixel_rules.h'],
        "conversion/frame.h": ['conversion/frame_layout.h', 'conversion/output_file.h'],
        "conversion/output_file.h": ['platform/file_system.h', 'conversion/convert_bml.h'],
        "conversion/kernels/portable.cc": ['conversion/movie_bytes.h'],
        "conversion/movie_bytes.h": ['conversion/line_keeper.h'],
        "conversion/fast/blm_frames.h": ['conversion/output_file.h'],
        "frames/frame_input.h": ['frames/input_kind.h', 'frames/commands/command_line.h'],
        "frames/commands/main.cc": ['frames/commands/commands.h'],
    }
    expected = {
        "platform/file_system.h includes conversion/frame.h",
        "conversion/read_movie_line.cc includes conversion/fast/line_where_it_stands.h",
        "conversion/input_file.h includes conversion/kernels/block_scan.h",
        "conversion/fast/bml_frames.h includes conversion/convert_bml.h",
        "conversion/kernels/avx2.cc includes conversion/input_file.h",
        "conversion/errors.h includes frames/palette.h",
        "frames/frame_input.h includes frames/commands/command_line.h",
        "conversion/frame.h includes conversion/output_file.h",
        "conversion/output_file.h includes conversion/convert_bml.h",
        "conversion/movie_bytes.h includes conversion/line_keeper.h",
        "conversion/bml_rules.h reaches conversion/output_file.h through conversion/frame.h",
        "conversion/bml_rules.h reaches conversion/convert_bml.h through conversion/frame.h",
        "conversion/frame.h reaches conversion/convert_bml.h through conversion/output_file.h",
        "conversion/kernels/avx2.cc reaches conversion/block_index.h through conversion/input_file.h",
        "conversion/kernels/portable.cc reaches conversion/line_keeper.h through conversion/movie_bytes.h",
        "conversion/fast/blm_frames.h reaches conversion/convert_bml.h through conversion/output_file.h",
    }
    with tempfile.TemporaryDirectory() as folder:
        for path, includes in tree.items():
            file = pathlib.Path(folder, path)
            file.parent.mkdir(parents=True, exist_ok=True)
            file.write_text("".join(f'#include "{name}"\n' for name in includes))
        found = {fault.split(":")[0] for fault in check(folder)}
    if found != expected:
        print("missed:", sorted(expected - found), "\nfound wrongly:", sorted(found - expected))
        return 1
    print(f"the check finds each of the {len(expected)} wrong includes of its made-up tree, and no other")
    return 0


def main(arguments):
    if arguments == ["--self-test"]:
        return self_test()
    if len(arguments) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    faults = check(arguments[0])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
