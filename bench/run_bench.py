#!/usr/bin/env python3
"""Measures varnolux-convert against cat of the same files, against the I/O floor (the
same reads and writes with nothing parsed), and against the same conversion with one
system call per byte; then its peak memory on movies with a line of 1 GiB. Run by
`make bench`.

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
import resource
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "make_corpus.py")
MIB = 1024 * 1024
GIB = 1024 * MIB
GOAL_RATIO = 1.0  # of the conversion to cat, in wall time and in processor time
MEMORY_GOAL = 16 * MIB  # peak resident memory of a conversion, whatever the input
# The address space that a conversion of a long-line movie may take: far above what a run in
# MEMORY_GOAL needs, far below what keeping a whole 1 GiB line takes, so that such a run fails
# at once with the program's own message instead of filling the machine's memory.
ADDRESS_SPACE_LIMIT = 512 * MIB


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
    medians = {
        name: tuple(statistics.median(run[i] for run in runs) for i in range(4)) for name, runs in samples.items()
    }
    medians["samples"] = samples
    return medians


def paired(samples, first, second):
    """The median over the rounds of first's time to second's in the same round, in wall, processor
    and system time, and in how many rounds first took less processor time: the runs of a round are
    minutes apart at most, so a slow spell of a shared machine falls on both."""
    pairs = list(zip(samples[first], samples[second]))
    ratios = [statistics.median(a[i] / max(b[i], 1e-6) for a, b in pairs) for i in (0, 1, 3)]
    return ratios, sum(a[1] < b[1] for a, b in pairs), len(pairs)


def same_bytes(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        while True:
            block_a, block_b = fa.read(MIB), fb.read(MIB)
            if block_a != block_b:
                return False
            if not block_a:
                return True


def processor_model():
    """The processor's model name and the vector instructions it has that the conversion's fast
    paths may use."""
    try:
        with open("/proc/cpuinfo") as info:
            lines = info.read().splitlines()
    except OSError:
        return platform.processor() or platform.machine()
    fields = {}
    for key, _, value in (line.partition(":") for line in lines if ":" in line):
        fields.setdefault(key.strip(), value.strip())  # the first processor's
    model = " ".join(fields.get("model name", "").split())
    if "CPU part" in fields:
        # An ARM processor: its features are "Features", NEON is "asimd" on 64-bit ARM.
        flags = fields.get("Features", "").split()
        has = [name.upper() for name in ("neon", "asimd") if name in flags]
        kind = "implementer %s part %s" % (fields.get("CPU implementer", "?"), fields["CPU part"])
        return "%s, %s (%s)" % (model or platform.machine(), kind, ", ".join(has) if has else "no NEON")
    flags = fields.get("flags", "").split()
    has = [name.upper() for name in ("sse2", "avx2", "bmi2", "avx512bw") if name in flags]
    kind = "family %s model %s" % (fields.get("cpu family", "?"), fields.get("model", "?"))
    return "%s, %s (%s)" % (model or platform.machine(), kind,
                            ", ".join(has) if has else "none of SSE2, AVX2, BMI2, AVX-512BW")


def row(label, times, size, cat_times):
    (seconds, cpu, user, system) = times
    print("  %-34s %7.3f s %6.0f MB/s %7.3f s %7.3f %7.3f  %5.2f x cat  %5.2f x cat" % (
        label, seconds, size / 1e6 / seconds, cpu, user, system, seconds / cat_times[0], cpu / cat_times[1]))


def heading():
    print("  %-34s %7s   %11s %7s   %7s %7s  %s" % (
        "", "wall", "throughput", "CPU", "user", "system", "wall and CPU to cat"))


def cat_command(files, destination):
    # cat alone in its process, its standard output the destination.
    return ["cat"] + files, destination, True


def floor_command(floor, files, frame_bytes, destination):
    return [floor, destination, str(frame_bytes)] + files, destination


def goal(text, ratio):
    return (text, ratio <= GOAL_RATIO, "%.2f x" % ratio)


def write_repeated(out, byte, count):
    chunk = byte * MIB
    while count > 0:
        out.write(chunk[:min(count, len(chunk))])
        count -= min(count, len(chunk))


BLM_FRAME = b"@40\n" + b"".join((b"01" * 9 + b"\n") if r % 2 else (b"10" * 9 + b"\n") for r in range(8))
BML_HEAD = (b'<?xml version="1.0" encoding="UTF-8"?>\n<blm width="18" height="8" bits="1" channels="1">\n'
            b'<frame duration="40">\n' + b"".join(b"<row>" + b"01" * 9 + b"</row>\n" for _ in range(8)) +
            b"</frame>\n")
BML_ROWS = b"".join(b"<row>" + b"10" * 9 + b"</row>\n" for _ in range(8)) + b"</frame>\n</blm>\n"


def make_long_line_movies(work):
    """Three movies of one frame and then a line of 1 GiB, each in a folder of its own: NUL bytes
    (a sparse file, where the file system allows), letters after an "@", and blanks inside a frame
    tag. Made once; returns (what the line holds, folder) pairs."""
    movies = [
        ("NUL bytes", "long-line-nul", "movie.blm"),
        ('letters after an "@"', "long-line-letters", "movie.blm"),
        ("blanks inside <frame ...>", "long-line-blanks", "movie.bml"),
    ]
    stamp = "1 GiB lines, v1\n"
    stamp_path = os.path.join(work, "long-lines.stamp")
    made = os.path.exists(stamp_path) and open(stamp_path).read() == stamp
    result = []
    for what, name, movie in movies:
        folder = os.path.join(work, name)
        result.append((what, folder))
        if made:
            continue
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        with open(os.path.join(folder, movie), "wb") as out:
            if name == "long-line-nul":
                out.write(b"Eine lange Zeile\n" + BLM_FRAME)
                out.truncate(out.tell() + GIB)  # the hole reads as NUL bytes and takes no disk
                out.seek(0, os.SEEK_END)
                out.write(b"\n")
            elif name == "long-line-letters":
                out.write(b"Eine lange Zeile\n" + BLM_FRAME + b"@")
                write_repeated(out, b"A", GIB)
                out.write(b"\n" + BLM_FRAME[4:])
            else:
                out.write(BML_HEAD + b"<frame")
                write_repeated(out, b" ", GIB)
                out.write(b' duration="40">\n' + BML_ROWS)
    if not made:
        with open(stamp_path, "w") as out:
            out.write(stamp)
    return result


def limited_run(argv):
    """Peak resident memory in bytes (GNU time, as in peak_memory), exit status and the first line
    of standard error of one run under ADDRESS_SPACE_LIMIT."""
    report = os.path.join(os.path.dirname(argv[-1]), "time.txt")

    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (ADDRESS_SPACE_LIMIT, ADDRESS_SPACE_LIMIT))

    done = subprocess.run(["/usr/bin/time", "-f", "%M %x", "-o", report] + argv, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, preexec_fn=limit, timeout=600)
    with open(report) as lines:
        peak, status = lines.read().split()[-2:]
    message = done.stderr.decode("latin-1").strip().splitlines()
    first = message[0] if message else ""
    return int(peak) * 1024, int(status), first if len(first) <= 160 else first[:160] + "..."


def long_line_rows(programs, work, goals):
    """Each program's peak memory on each long-line movie; the goals are of the first program."""
    print()
    print("Peak resident memory on movies of one frame and then one line of 1 GiB, each run under an")
    print("address-space limit of %d MiB (a run that would need more fails with the program's own message):"
          % (ADDRESS_SPACE_LIMIT // MIB))
    destination = os.path.join(work, "frames-long-line.bin")
    for what, folder in make_long_line_movies(work):
        for number, (label, convert) in enumerate(programs):
            peak, status, message = limited_run([convert, folder, destination])
            size = os.path.getsize(destination) if os.path.exists(destination) else 0
            # A run that ran out of the address space was stopped there: it would have taken more.
            stopped = status != 0 and "Zu wenig Arbeitsspeicher" in message
            figure = "%s%.1f MiB" % (">" if stopped else "", peak / MIB)
            print("  %-26s %-20s %11s  exit %d, %d bytes of frames%s" % (
                what, label, figure, status, size, (": " + message) if message else ""))
            if stopped:
                print("  %-26s %-20s %11s  (stopped at the limit: it needs more than the limit allows)" % ("", "", ""))
            if number == 0:
                goals.append(("1 GiB line, %s: peak RSS under %d MiB" % (what, MEMORY_GOAL // MIB),
                              peak < MEMORY_GOAL and not stopped, figure))
            if os.path.exists(destination):
                os.remove(destination)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the build folder of the bench preset")
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--compare", metavar="BUILD",
                        help="the bench build of another version, whose varnolux-convert takes turns with this one's")
    parser.add_argument("--compare-label", default="the other build", help="how the tables name that build")
    parser.add_argument("--skip-long-lines", action="store_true", help="leave out the 1 GiB-line movies")
    args = parser.parse_args()

    convert = os.path.join(args.build, "cli", "varnolux-convert")
    convert_one_byte = os.path.join(args.build, "bench", "varnolux-convert-one-byte")
    convert_without_sink = os.path.join(args.build, "bench", "varnolux-convert-without-sink")
    floor = os.path.join(args.build, "bench", "varnolux-io-floor")
    other = os.path.join(args.compare, "cli", "varnolux-convert") if args.compare else None
    other_one_byte = os.path.join(args.compare, "bench", "varnolux-convert-one-byte") if args.compare else None
    work = os.path.join(args.build, "bench-work")
    os.makedirs(work, exist_ok=True)
    frames = os.path.join(work, "frames.bin")
    frames_one_byte = os.path.join(work, "frames-one-byte.bin")
    frames_without_sink = os.path.join(work, "frames-without-sink.bin")
    frames_warned = os.path.join(work, "frames-warned.bin")
    frames_other = os.path.join(work, "frames-other.bin")
    copy = os.path.join(work, "cat.bin")
    floor_copy = os.path.join(work, "floor.bin")

    corpora = [(200, 1), (20, 2)]
    small = (1, 3)  # for the one-byte runs, which make about three system calls per byte
    folders = {mb: corpus(work, mb, seed) for mb, seed in corpora + [small]}

    print()
    print("Processor: %s" % processor_model())
    print("Machine: %d cores, Linux %s; Python %s" % (os.cpu_count(), platform.release(), platform.python_version()))
    print("Load average at start: %.2f %.2f %.2f (the machine may be shared)" % os.getloadavg())
    print("Medians of %d runs taking turns in shuffled order, after one warm-up run of every command;" % args.rounds)
    print("MB = 10^6 bytes.")
    print("Wall: elapsed time; CPU: user + system time of the process (its own resource usage),")
    print("then each apart (medians of their own; the kernel splits them by sampling).")
    print("Each timed run starts with its destination removed and the disks synced. Peak resident memory of the")
    print("conversion from /usr/bin/time, in a run of its own.")
    print("The I/O floor reads the same files in the same 256 KiB blocks into a buffer on a page boundary and")
    print("writes as many bytes as the frame file has, parsing nothing: what the kernel must do in any case.")

    goals = []
    convert_seconds = {}
    for megabytes, _ in corpora:
        folder = folders[megabytes]
        files = movie_files(folder)
        size = sum(os.path.getsize(f) for f in files)
        run_once([convert, folder, frames], frames)
        frame_bytes = os.path.getsize(frames)
        # All conversions write the same file, so that none pays for another's pages.
        commands = {"convert": ([convert, folder, frames], frames), "cat": cat_command(files, copy),
                    "floor": floor_command(floor, files, frame_bytes, floor_copy),
                    "without sink": ([convert_without_sink, folder, frames], frames),
                    "warnings": ([convert, "--warnings", folder, frames], frames)}
        if other:
            commands["other"] = ([other, folder, frames], frames)
        result = measure(commands, args.rounds)
        t_convert, t_cat = result["convert"], result["cat"]
        peak = peak_memory([convert, folder, frames])
        convert_seconds[megabytes] = t_convert[0]
        print()
        print("Corpus of %.1f MB: %d movies, %.1f MB of frames written; peak resident memory of varnolux-convert %.1f MiB"
              % (size / 1e6, len(files), frame_bytes / 1e6, peak / MIB))
        heading()
        row("cat of the files into one file", t_cat, size, t_cat)
        row("the I/O floor", result["floor"], size, t_cat)
        row("varnolux-convert", t_convert, size, t_cat)
        if other:
            row("varnolux-convert of " + args.compare_label, result["other"], size, t_cat)
        row("  run without a sink (window)", result["without sink"], size, t_cat)
        row("  varnolux-convert --warnings", result["warnings"], size, t_cat)
        print("  varnolux-convert to the I/O floor: %.2f x in wall time, %.2f x in processor time, %.2f x in system time"
              % (t_convert[0] / result["floor"][0], t_convert[1] / result["floor"][1],
                 t_convert[3] / max(result["floor"][3], 1e-6)))
        print("  The I/O floor wrote as many bytes as the frame file has: %s"
              % ("yes" if os.path.getsize(floor_copy) == frame_bytes else "NO"))
        run_once([convert, folder, frames], frames)
        run_once([convert_without_sink, folder, frames_without_sink], frames_without_sink)
        run_once([convert, "--warnings", folder, frames_warned], frames_warned)
        same = same_bytes(frames, frames_without_sink) and same_bytes(frames, frames_warned)
        os.remove(frames_without_sink)
        os.remove(frames_warned)
        print("  Same frame file without a sink and with --warnings: %s" % ("yes" if same else "NO"))
        if other:
            (wall, cpu, system), fewer, rounds = paired(result["samples"], "convert", "other")
            print("  varnolux-convert to %s, round by round: %.2f x in wall time, %.2f x in processor time, %.2f x in"
                  " system time (medians); less processor time in %d of %d rounds"
                  % (args.compare_label, wall, cpu, system, fewer, rounds))
            run_once([other, folder, frames_other], frames_other)
            print("  Same frame file as %s: %s" % (args.compare_label, "yes" if same_bytes(frames, frames_other) else "NO"))
            os.remove(frames_other)
        goals.append(goal("%g MB corpus: wall time at most %.1f x cat's" % (megabytes, GOAL_RATIO), t_convert[0] / t_cat[0]))
        goals.append(goal("%g MB corpus: processor time at most %.1f x cat's" % (megabytes, GOAL_RATIO),
                          t_convert[1] / t_cat[1]))
        goals.append(("%g MB corpus: peak resident memory under %d MiB" % (megabytes, MEMORY_GOAL // MIB),
                      peak < MEMORY_GOAL, "%.1f MiB" % (peak / MIB)))

    megabytes, _ = small
    folder = folders[megabytes]
    files = movie_files(folder)
    size = sum(os.path.getsize(f) for f in files)
    rounds = 3
    run_once([convert, folder, frames], frames)
    commands = {"convert": ([convert, folder, frames], frames),
                "one-byte": ([convert_one_byte, folder, frames_one_byte], frames_one_byte),
                "cat": cat_command(files, copy),
                "floor": floor_command(floor, files, os.path.getsize(frames), floor_copy)}
    if other:
        commands["other one-byte"] = ([other_one_byte, folder, frames_other], frames_other)
    result = measure(commands, rounds)
    t_convert, t_one, t_cat = result["convert"], result["one-byte"], result["cat"]
    print()
    print("Corpus of %.1f MB: %d movies; one-byte batches, medians of %d alternating runs" % (
        size / 1e6, len(files), rounds))
    heading()
    row("cat of the files into one file", t_cat, size, t_cat)
    row("the I/O floor", result["floor"], size, t_cat)
    row("varnolux-convert", t_convert, size, t_cat)
    row("one-byte batches", t_one, size, t_cat)
    if other:
        row("one-byte batches of " + args.compare_label, result["other one-byte"], size, t_cat)
    identical = same_bytes(frames, frames_one_byte)
    print("  Same frame file with one-byte batches: %s" % ("yes" if identical else "NO"))
    one_byte_ratio = t_one[0] / t_convert[0]
    print("  One-byte batches take %.0f x as long as the batched conversion." % one_byte_ratio)
    print("  Scaled to the 200 MB corpus (time grows with the bytes): about %.0f s, %.0f x the batched run there."
          % (t_one[0] * 200e6 / size, t_one[0] * 200e6 / size / convert_seconds[200]))
    goals.append(("1 MB corpus: frame file identical to the one-byte build's", identical, "yes" if identical else "no"))

    if not args.skip_long_lines:
        programs = [("varnolux-convert", convert)] + ([(args.compare_label, other)] if other else [])
        long_line_rows(programs, work, goals)

    print()
    print("Goals:")
    for text, met, figure in goals:
        print("  %-62s %-10s %s" % (text, figure, "met" if met else "NOT MET"))
    print("  %-62s %.0f x" % ("ratio of one-byte batches to batched I/O", one_byte_ratio))
    print("Load average at the end: %.2f %.2f %.2f" % os.getloadavg())


if __name__ == "__main__":
    main()
