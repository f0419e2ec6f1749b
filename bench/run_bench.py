#!/usr/bin/env python3
"""Measures varnolux-convert against cat of the same files, and against the
same conversion with one system call per byte. Run by `make bench`.

Each measurement first runs every one of its commands once, so that the
files they read are in the page cache whatever ran before, then runs them in
turn, in a shuffled order each round, so that a slow moment of the machine
falls on all of them alike; it prints medians. Every timed run starts without its destination
file and after a sync, so that no run pays for freeing or writing back the pages of the runs
before it. The corpora are generated once into the build folder.
"""

import argparse
import hashlib
import os
import platform
import random
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "make_corpus.py")
MIB = 1024 * 1024
GOAL_RATIO = 1.3  # of the conversion to cat, in wall time and in processor time


def corpus(work, megabytes, seed):
    """The folder of movies for this size and seed, made when missing or stale."""
    folder = os.path.join(work, "corpus-%gMB" % megabytes)
    stamp_path = os.path.join(work, "corpus-%gMB.stamp" % megabytes)
    with open(GENERATOR, "rb") as source:
        stamp = "%s %g %d\n" % (hashlib.sha256(source.read()).hexdigest(), megabytes, seed)
    if os.path.isdir(folder) and os.path.exists(stamp_path) and open(stamp_path).read() == stamp:
        return folder
    shutil.rmtree(folder, ignore_errors=True)
    if os.path.exists(stamp_path):
        os.remove(stamp_path)
    subprocess.run([sys.executable, GENERATOR, folder, "--megabytes", str(megabytes), "--seed", str(seed)],
                   check=True)
    with open(stamp_path, "w") as out:
        out.write(stamp)
    return folder


def movie_files(folder):
    return sorted(os.path.join(folder, name) for name in os.listdir(folder))


def run_once(argv, destination, to_standard_output=False):
    """Wall time, processor time (user and system, from the resource usage of the
    process itself), and user and system time apart, of one run, in seconds. The destination is
    removed first and the disks are synced, untimed; a command that writes to its standard output
    gets it created there, timed."""
    if os.path.exists(destination):
        os.remove(destination)
    # What earlier runs wrote is written back to the disk now, untimed, not
    # by the kernel in the middle of this run.
    os.sync()
    start = time.perf_counter()
    with open(destination, "wb") if to_standard_output else open(os.devnull, "wb") as out:
        child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise subprocess.CalledProcessError(child.returncode, argv)
    return elapsed, usage.ru_utime + usage.ru_stime, usage.ru_utime, usage.ru_stime


def peak_memory(argv):
    """Peak resident memory of one run in bytes, from GNU time in a run of its own. (A child of
    this script would report the script's own size, which it has until it starts the program.)"""
    report = os.path.join(os.path.dirname(argv[-1]), "time.txt")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + argv, stdout=subprocess.DEVNULL, check=True)
    with open(report) as lines:
        return int(lines.read().split()[-1]) * 1024  # GNU time reports KiB


def measure(commands, rounds):
    """Runs each command (the arguments of run_once) once to warm up, then all `rounds` times, taking
    turns in an order shuffled for each round (from a fixed seed), so that no command always runs
    right after the same other one."""
    for command in commands.values():
        run_once(*command)
    samples = {name: [] for name in commands}
    order = random.Random(12)
    for _ in range(rounds):
        names = list(commands)
        order.shuffle(names)
        for name in names:
            samples[name].append(run_once(*commands[name]))
    return {
        name: tuple(statistics.median(run[i] for run in runs) for i in range(4)) for name, runs in samples.items()
    }


def same_bytes(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        while True:
            block_a, block_b = fa.read(MIB), fb.read(MIB)
            if block_a != block_b:
                return False
            if not block_a:
                return True


def row(label, times, size, cat_times=None, peak=None):
    (seconds, cpu, user, system) = times
    ratio = "%5.2f x cat  %5.2f x cat" % (seconds / cat_times[0], cpu / cat_times[1]) if cat_times else ""
    memory = "%6.1f MiB" % (peak / MIB) if peak is not None else ""
    print("  %-31s %7.3f s %6.0f MB/s %7.3f s %7.3f %7.3f  %-25s %s" % (
        label, seconds, size / 1e6 / seconds, cpu, user, system, ratio, memory))


def heading():
    print("  %-31s %7s   %11s %7s   %7s %7s  %-25s %s" % (
        "", "wall", "throughput", "CPU", "user", "system", "wall and CPU to cat", "peak RSS"))


def cat_command(files, destination):
    # cat alone in its process, its standard output the destination.
    return ["cat"] + files, destination, True


def goal(text, ratio):
    return (text, ratio <= GOAL_RATIO, "%.2f x" % ratio)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the build folder of the bench preset")
    parser.add_argument("--rounds", type=int, default=15)
    args = parser.parse_args()

    convert = os.path.join(args.build, "cli", "varnolux-convert")
    convert_one_byte = os.path.join(args.build, "bench", "varnolux-convert-one-byte")
    convert_without_sink = os.path.join(args.build, "bench", "varnolux-convert-without-sink")
    work = os.path.join(args.build, "bench-work")
    os.makedirs(work, exist_ok=True)
    frames = os.path.join(work, "frames.bin")
    frames_one_byte = os.path.join(work, "frames-one-byte.bin")
    frames_without_sink = os.path.join(work, "frames-without-sink.bin")
    frames_warned = os.path.join(work, "frames-warned.bin")
    copy = os.path.join(work, "cat.bin")

    corpora = [(200, 1), (20, 2)]
    small = (1, 3)  # for the one-byte runs, which make about three system calls per byte
    folders = {mb: corpus(work, mb, seed) for mb, seed in corpora + [small]}

    print()
    print("Machine: %s, %d cores, %s; Python %s" % (
        platform.processor() or platform.machine(), os.cpu_count(), platform.release(), platform.python_version()))
    print("Load average at start: %.2f %.2f %.2f (the machine may be shared)" % os.getloadavg())
    print("Medians of %d runs taking turns in shuffled order, after one warm-up run of every command;" % args.rounds)
    print("MB = 10^6 bytes.")
    print("Wall: elapsed time; CPU: user + system time of the process (its own resource usage),")
    print("then each apart (medians of their own; the kernel splits them by sampling).")
    print("Each timed run starts with its destination removed and the disks synced. Peak resident memory of the")
    print("conversion from /usr/bin/time, in a run of its own.")

    goals = []
    convert_seconds = {}
    for megabytes, _ in corpora:
        folder = folders[megabytes]
        files = movie_files(folder)
        size = sum(os.path.getsize(f) for f in files)
        # All conversions write the same file, so that none pays for another's pages.
        result = measure({"convert": ([convert, folder, frames], frames), "cat": cat_command(files, copy),
                          "without sink": ([convert_without_sink, folder, frames], frames),
                          "warnings": ([convert, "--warnings", folder, frames], frames)}, args.rounds)
        t_convert, t_cat = result["convert"], result["cat"]
        peak = peak_memory([convert, folder, frames])
        convert_seconds[megabytes] = t_convert[0]
        print()
        print("Corpus of %.1f MB: %d movies, %.1f MB of frames written" % (
            size / 1e6, len(files), os.path.getsize(frames) / 1e6))
        heading()
        row("cat of the files into one file", t_cat, size)
        row("varnolux-convert", t_convert, size, t_cat, peak)
        row("  run without a sink (window)", result["without sink"], size, t_cat)
        row("  varnolux-convert --warnings", result["warnings"], size, t_cat)
        run_once([convert, folder, frames], frames)
        run_once([convert_without_sink, folder, frames_without_sink], frames_without_sink)
        run_once([convert, "--warnings", folder, frames_warned], frames_warned)
        same = same_bytes(frames, frames_without_sink) and same_bytes(frames, frames_warned)
        os.remove(frames_without_sink)
        os.remove(frames_warned)
        print("  Same frame file without a sink and with --warnings: %s" % ("yes" if same else "NO"))
        goals.append(goal("%g MB corpus: wall time at most %.1f x cat's" % (megabytes, GOAL_RATIO), t_convert[0] / t_cat[0]))
        goals.append(goal("%g MB corpus: processor time at most %.1f x cat's" % (megabytes, GOAL_RATIO),
                          t_convert[1] / t_cat[1]))
        goals.append(("%g MB corpus: peak resident memory under 16 MiB" % megabytes, peak < 16 * MIB,
                      "%.1f MiB" % (peak / MIB)))

    megabytes, _ = small
    folder = folders[megabytes]
    files = movie_files(folder)
    size = sum(os.path.getsize(f) for f in files)
    rounds = 3
    result = measure({"convert": ([convert, folder, frames], frames),
                      "one-byte": ([convert_one_byte, folder, frames_one_byte], frames_one_byte),
                      "cat": cat_command(files, copy)}, rounds)
    t_convert, t_one, t_cat = result["convert"], result["one-byte"], result["cat"]
    print()
    print("Corpus of %.1f MB: %d movies; one-byte batches, medians of %d alternating runs" % (
        size / 1e6, len(files), rounds))
    heading()
    row("cat of the files into one file", t_cat, size)
    row("varnolux-convert", t_convert, size, t_cat)
    row("one-byte batches", t_one, size, t_cat)
    identical = same_bytes(frames, frames_one_byte)
    print("  Same frame file with one-byte batches: %s" % ("yes" if identical else "NO"))
    one_byte_ratio = t_one[0] / t_convert[0]
    print("  One-byte batches take %.0f x as long as the batched conversion." % one_byte_ratio)
    print("  Scaled to the 200 MB corpus (time grows with the bytes): about %.0f s, %.0f x the batched run there."
          % (t_one[0] * 200e6 / size, t_one[0] * 200e6 / size / convert_seconds[200]))

    print()
    print("Goals:")
    goals.append(("1 MB corpus: frame file identical to the one-byte build's", identical, "yes" if identical else "no"))
    for text, met, figure in goals:
        print("  %-56s %-9s %s" % (text, figure, "met" if met else "NOT MET"))
    print("  %-56s %.0f x" % ("ratio of one-byte batches to batched I/O", one_byte_ratio))
    print("Load average at the end: %.2f %.2f %.2f" % os.getloadavg())


if __name__ == "__main__":
    main()
