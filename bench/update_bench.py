#!/usr/bin/python3
"""The whole update run, the real program in an 80x25 pseudo-terminal,
beside the floor of the I/O its rewrites must do, on generated collections.

The run: the update program (the package appended to it) started in a
fresh copy of the collection left alone for two seconds (as a collection
is that nobody has just changed), Enter at the path question, until the viewer
shows NEWFOR.311 (its last line has arrived on the terminal); the peak
memory (VmHWM) is read there, then Esc ends it.

The floor: one process doing the run's own rewrites, in the order of the
run's adds: for each add, a new file of the size the archive has after that
add, copied (copy_file_range) from the archive as the run left it, fsync,
renamed over the archive, fsync of the folder. Every archive size is read
from the archive the run wrote (its members in file order), so the floor
writes exactly the bytes the run's rewrites wrote.

Both start from a fresh copy of the collection, written out (sync) before
the clock starts, with the files to read in the page cache; after a
warm-up of each, run and floor are measured in pairs, in alternating
order, and the ratio is taken of the medians.

usage: update_bench.py ZAMP9502 ZMP WORK [--quick] [--runs N]
"""
import os
import random
import select
import shutil
import statistics
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_session import spawn  # noqa: E402

NAMES = """ANSI ARCHIVES CHARS CMDLINE COLOR COMM COPYMOVE CRC CRT CURSOR DATATYPE DATETIME
DESQVIEW DIRS DOS DRIVES EGAVGA ENCRYPT ENTRY EXEC FAQ FILES FINDREPL GRAPHICS HARDWARE
INTERRUP ISR JOYSTICK KEYBOARD MAIL MATH MEMORY MENU MISC MOUSE NETWORK NUMBERS OOP PARSING
POINTERS PRINTING RECORDS REDIRECT SAVESCRN SCREEN SCROLL SORTING SOUND STREAMS STRINGS
TEXTEDIT TEXTFILE TEXTWNDW TIMING TSR UNITINFO WIN-OS2""".split()
WORDS = ("begin end var procedure function integer word byte string if then else while do "
         "repeat until for to downto case of record array pointer inc dec write writeln "
         "readln assign reset rewrite close blockread blockwrite seek filesize count index "
         "buffer result value total offset segment handle status").split()
LAST_LINE = "END OF THE NEW SNIPPETS FOR THE BENCHMARK"
# Archives of different sizes: shares 1 to 19 of the whole, in turn.
WEIGHTS = [1 + (i * 7) % 19 for i in range(len(NAMES))]
TRAILER = 129  # bytes after the end marker
SETTLED = 2.1  # seconds a collection is left alone before its run
last_cpu = 0.0  # processor seconds of the last run or floor


def log(text):
    print(text, flush=True)


class Snippets:
    """Source-like text of about 3 KB per snippet, each with its own first line."""

    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.lines = []
        for _ in range(4000):
            line = "  " * self.rng.randint(0, 4) + " ".join(
                self.rng.choice(WORDS) for _ in range(self.rng.randint(3, 9))) + ";"
            self.lines.append(line)

    def make(self, tag):
        out = ["{ snippet %s }" % tag]
        size = len(out[0]) + 2
        while size < 3000:
            line = self.lines[self.rng.randrange(len(self.lines))]
            out.append(line)
            size += len(line) + 2
        return ("\r\n".join(out) + "\r\n").encode()


def shares(total, names):
    """Members per archive: the whole spread over the archives by WEIGHTS."""
    weights = WEIGHTS[:len(names)]
    per = [total * w // sum(weights) for w in weights]
    per[0] += total - sum(per)
    return per


class Collections:
    def __init__(self, zmp, program, work):
        self.zmp, self.program, self.work = zmp, program, work
        self.snippets = Snippets(1995)

    def stage(self, per_archive):
        """Snippet files STAGE/NAME/0001.PAS ..., as many as the largest collection needs."""
        stage = os.path.join(self.work, "stage")
        for name, count in zip(NAMES, per_archive):
            d = os.path.join(stage, name)
            os.makedirs(d, exist_ok=True)
            for n in range(1, count + 1):
                with open(os.path.join(d, "%04d.PAS" % n), "wb") as f:
                    f.write(self.snippets.make("%s %d" % (name, n)))
        return stage

    def build(self, tag, per_archive, stage):
        """Archives NAME.ZMP of the first per_archive[i] staged snippets (zmp a)."""
        coll = os.path.join(self.work, "coll-" + tag)
        os.makedirs(coll)
        for name, count in zip(NAMES, per_archive):
            if count == 0:
                continue
            files = ["%04d.PAS" % n for n in range(1, count + 1)]
            subprocess.run([self.zmp, "a", os.path.join(coll, name + ".ZMP")] + files +
                           ["--title", name + " SNIPPETS"], cwd=os.path.join(stage, name),
                           stdout=subprocess.DEVNULL, check=True)
        return coll

    def package(self, tag, count, names):
        """The update program with a package of `count` new snippets over `names`."""
        pkg = os.path.join(self.work, "pkg-" + tag)
        os.makedirs(pkg)
        rng = random.Random(count * 7 + len(names))
        lines = ["title = BENCH PACKAGE"]
        order = []
        for k in range(count):
            name = names[rng.randrange(len(names))] + ".ZMP"
            fname = "p%05d.pas" % k
            with open(os.path.join(pkg, fname), "wb") as f:
                f.write(self.snippets.make("package %s %d" % (tag, k)))
            lines.append("%s | %s | Package snippet %d | Bench | %08X" % (fname, name, k, 0x50000000 + k))
            order.append(name)
        with open(os.path.join(pkg, "package.manifest"), "w") as f:
            f.write("\n".join(lines) + "\n")
        exe = os.path.join(self.work, "ZAMP9502.EXE-" + tag)
        subprocess.run([self.zmp, "pack", "package.manifest", "-o", exe, "--program", self.program],
                       cwd=pkg, stdout=subprocess.DEVNULL, check=True)
        shutil.rmtree(pkg)
        return exe, order


def fresh_copy(source, target):
    if os.path.exists(target):
        shutil.rmtree(target)
    subprocess.run(["cp", "-r", source, target], check=True)


def read_into_cache(folder):
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as f:
            while f.read(1 << 20):
                pass


def cpu_seconds(pid):
    """User and system time of a running process so far."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def peak_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def read_until(fd, marker, limit):
    """Reads the program's output until `marker` has arrived; the time of that read."""
    data = b""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], 1.0)
        if not ready:
            continue
        try:
            chunk = os.read(fd, 1 << 16)
        except OSError:
            chunk = b""
        if not chunk:
            break
        arrived = time.monotonic()
        data = data[-len(marker):] + chunk
        if marker in data:
            return arrived
    raise RuntimeError("no %r from the program" % marker)


def run_program(work, coll, exe):
    """One whole run on a fresh copy of `coll`: (seconds, peak KiB); the copy
    stays in WORK/drive/ZAMP."""
    drive = os.path.join(work, "drive")
    if os.path.exists(drive):
        shutil.rmtree(drive)
    os.makedirs(os.path.join(drive, "RUN"))
    fresh_copy(coll, os.path.join(drive, "ZAMP"))
    shutil.copy(exe, os.path.join(drive, "RUN", "ZAMP9502.EXE"))
    with open(os.path.join(drive, "RUN", "NEWFOR.311"), "wb") as f:
        f.write(b"What is new in the benchmark package\r\n\r\n" + LAST_LINE.encode() + b"\r\n")
    subprocess.run(["sync"], check=True)
    read_into_cache(os.path.join(drive, "ZAMP"))
    # As a collection is when its update starts: not changed in the last
    # seconds (the name lookup keeps a folder's names from then on).
    settle = SETTLED - (time.time() - os.stat(os.path.join(drive, "ZAMP")).st_ctime)
    if settle > 0:
        time.sleep(settle)
    here = os.getcwd()
    os.chdir(os.path.join(drive, "RUN"))
    os.environ["ZAMP"] = os.path.join(drive, "ZAMP")
    try:
        pid, fd = spawn([os.path.join(drive, "RUN", "ZAMP9502.EXE")])
    finally:
        os.chdir(here)
    read_until(fd, b"Files Path", 30)
    time.sleep(0.3)  # the question drawn whole
    while select.select([fd], [], [], 0)[0]:
        os.read(fd, 1 << 16)
    start = time.monotonic()
    os.write(fd, b"\r")
    arrived = read_until(fd, LAST_LINE.encode(), 900)
    peak = peak_kib(pid)
    global last_cpu
    last_cpu = cpu_seconds(pid)
    os.write(fd, b"\x1b")
    try:
        while os.read(fd, 1 << 16):
            pass
    except OSError:
        pass
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError("the update program ended with %d" % os.waitstatus_to_exitcode(status))
    return arrived - start, peak


def archive_sizes(path, old_members):
    """The archive's size after each add that went past its first
    `old_members` members: from its members in file order."""
    with open(path, "rb") as f:
        data = f.read()
    pos, sizes, n = 0, [], 0
    while pos < len(data) and data[pos] != 0:
        header_size = data[pos]
        packed = struct.unpack_from("<I", data, pos + 7)[0]
        pos += header_size + 2 + packed
        n += 1
        if n > old_members:
            sizes.append(pos + 1 + TRAILER)
    return sizes


def member_counts(coll):
    counts = {}
    for name in os.listdir(coll):
        with open(os.path.join(coll, name), "rb") as f:
            f.seek(-2, os.SEEK_END)
            counts[name] = struct.unpack("<H", f.read(2))[0]
    return counts


def floor_plan(coll, after, order):
    """(archive, size) per add, in the run's order."""
    counts = member_counts(coll)
    grown = {a: archive_sizes(os.path.join(after, a), counts.get(a, 0)) for a in set(order)}
    plan, taken = [], {}
    for a in order:
        k = taken.get(a, 0)
        taken[a] = k + 1
        plan.append((a, grown[a][k]))
    return plan


def run_floor(work, coll, source, plan):
    """The run's rewrites from one process: seconds."""
    target = os.path.join(work, "floor")
    fresh_copy(coll, target)
    subprocess.run(["sync"], check=True)
    read_into_cache(source)
    start = time.monotonic()
    cpu = os.times()
    folder = os.open(target, os.O_RDONLY | os.O_DIRECTORY)
    for name, size in plan:
        src = os.open(os.path.join(source, name), os.O_RDONLY)
        temp = os.path.join(target, name[:-4] + ".)2(")
        dst = os.open(temp, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        left = size
        while left > 0:
            done = os.copy_file_range(src, dst, left)
            if done <= 0:
                raise RuntimeError("copy_file_range stopped short")
            left -= done
        os.fsync(dst)
        os.close(dst)
        os.close(src)
        os.rename(temp, os.path.join(target, name))
        os.fsync(folder)
    os.close(folder)
    done = os.times()
    global last_cpu
    last_cpu = done.user - cpu.user + done.system - cpu.system
    return time.monotonic() - start


def spread(values):
    return "median %.3f s (min %.3f, max %.3f)" % (statistics.median(values), min(values), max(values))


def measure(work, label, coll, exe, order, runs, fixed):
    log("== %s: %d runs after a warm-up, paired with the floor" % (label, runs))
    # The warm-up run also gives the archives the floor copies from.
    warm, _ = run_program(work, coll, exe)
    source = os.path.join(work, "floor-source")
    fresh_copy(os.path.join(work, "drive", "ZAMP"), source)
    plan = floor_plan(coll, source, order)
    run_floor(work, coll, source, plan)
    ours, floors, peaks, cpu_ours, cpu_floors = [], [], [], [], []
    for r in range(runs):
        if r % 2 == 0:
            t, peak = run_program(work, coll, exe)
            cpu_ours.append(last_cpu)
            f = run_floor(work, coll, source, plan)
            cpu_floors.append(last_cpu)
        else:
            f = run_floor(work, coll, source, plan)
            cpu_floors.append(last_cpu)
            t, peak = run_program(work, coll, exe)
            cpu_ours.append(last_cpu)
        ours.append(t)
        floors.append(f)
        peaks.append(peak)
    rewritten = sum(size for _, size in plan)
    ratio = statistics.median(ours) / statistics.median(floors)
    pair_ratios = sorted(t / f for t, f in zip(ours, floors))
    log("  %d adds, %.1f MB rewritten (%.2f MB per add)" %
        (len(plan), rewritten / 1e6, rewritten / 1e6 / len(plan)))
    log("  run:   %s; peak memory %d KB (largest of the runs)" % (spread(ours), max(peaks)))
    log("  floor: %s" % spread(floors))
    log("  ratio run/floor %.2f (goal <= 1.3); per pair %.2f to %.2f" %
        (ratio, pair_ratios[0], pair_ratios[-1]))
    per_add = (statistics.median(ours) - statistics.median(floors)) / len(plan)
    log("  above the floor: %.2f ms per add" % (per_add * 1000))
    log("  processor time (user + system): run %.3f s, floor %.3f s (medians), %.2f ms per add above it" %
        (statistics.median(cpu_ours), statistics.median(cpu_floors),
         (statistics.median(cpu_ours) - statistics.median(cpu_floors)) / len(plan) * 1000))
    return ratio, (statistics.median(ours) - fixed) / statistics.median(floors)


def zmp_add(zmp, work, snippets, runs):
    """zmp a of 1,000 and 2,000 files of about 3 KB into a new archive, beside
    zmp a of one file of the 2,000's total size; whole processes, medians."""
    folder = os.path.join(work, "zmp-a")
    os.makedirs(folder)
    names = []
    for k in range(2000):
        names.append("F%04d.PAS" % k)
        with open(os.path.join(folder, names[-1]), "wb") as f:
            f.write(snippets.make("file %d" % k))
    with open(os.path.join(folder, "ALL.PAS"), "wb") as out:
        for name in names:
            with open(os.path.join(folder, name), "rb") as f:
                out.write(f.read())

    def timed(files):
        archive = os.path.join(folder, "X.ZMP")
        if os.path.exists(archive):
            os.unlink(archive)
        start = time.monotonic()
        subprocess.run([zmp, "a", "X.ZMP"] + files, cwd=folder, stdout=subprocess.DEVNULL, check=True)
        return time.monotonic() - start

    times = {1000: [], 2000: [], 1: []}
    timed(names[:1000])  # warm-up
    for _ in range(max(runs, 3)):
        times[1000].append(timed(names[:1000]))
        times[2000].append(timed(names))
        times[1].append(timed(["ALL.PAS"]))
    m = {k: statistics.median(v) for k, v in times.items()}
    log("== zmp a into a new archive, medians of %d" % len(times[1]))
    log("  1,000 files: %s" % spread(times[1000]))
    log("  2,000 files: %s; 2,000 / 1,000 = %.2f (goal <= 2.2)" % (spread(times[2000]), m[2000] / m[1000]))
    log("  one file of their total size (%.1f MB): %s; 2,000 files / one file = %.2f (goal <= 1.5)" %
        (os.path.getsize(os.path.join(folder, "ALL.PAS")) / 1e6, spread(times[1]), m[2000] / m[1]))
    shutil.rmtree(folder)


def main():
    args = sys.argv[1:]
    program, zmp, work = args[0], args[1], args[2]
    quick = "--quick" in args
    runs = int(args[args.index("--runs") + 1]) if "--runs" in args else (1 if quick else 3)
    if quick:
        cases = [("5k", 5000, None, [100]), ("small", 2000, 50, [100])]
    else:
        cases = [("5k", 5000, None, [1000]), ("20k", 20000, None, [100, 1000, 5000]),
                 ("80k", 80000, None, [1000]), ("small", 2000, 50, [1000])]
    layouts = {}
    for tag, total, small, _ in cases:
        layouts[tag] = [40] * small + [0] * (len(NAMES) - small) if small else shares(total, NAMES)
    most = [max(layout[i] for layout in layouts.values()) for i in range(len(NAMES))]
    c = Collections(zmp, program, work)
    zmp_add(zmp, work, c.snippets, runs)
    log("making the snippets (%d) ..." % sum(most))
    stage = c.stage(most)
    results = []
    fixed = None
    for tag, total, small, packages in cases:
        log("making the collection of %s snippets%s ..." %
            (format(total, ","), " in %d archives of 40" % small if small else " in 57 archives"))
        coll = c.build(tag, layouts[tag], stage)
        names = NAMES[:small] if small else NAMES
        if fixed is None:
            # The part of a run that does not grow with the adds: the screens'
            # opening and closing effects (their delays), the package's
            # extraction, the viewer's start; a package of one snippet.
            exe, _ = c.package(tag + "-1", 1, names)
            run_program(work, coll, exe)
            fixed = statistics.median(run_program(work, coll, exe)[0] for _ in range(3))
            os.unlink(exe)
            log("fixed part of a run (a package of 1 snippet): %.3f s" % fixed)
        for n in packages:
            exe, order = c.package("%s-%d" % (tag, n), n, names)
            label = "%s snippets in %d archives + %s new" % (format(total, ","), len(names), format(n, ","))
            results.append((label,) + measure(work, label, coll, exe, order, runs, fixed))
            os.unlink(exe)
        shutil.rmtree(coll)
    shutil.rmtree(stage)
    log("")
    log("ratios run/floor (goal <= 1.3 each), and with the run's fixed part (%.3f s) taken off:" % fixed)
    for label, ratio, without_fixed in results:
        log("  %-46s %.2f   %.2f" % (label, ratio, without_fixed))


if __name__ == "__main__":
    main()
