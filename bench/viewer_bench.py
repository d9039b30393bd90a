#!/usr/bin/python3
"""Measures the file viewer through a pseudo-terminal of 80x25, beside
`less` and `grep` on the same files in the same run.

- Bytes sent to the terminal for one line down (Down in the viewer, "j" in
  less) and for one page down (PgDn in the viewer, space in less) on a
  300-line text: the median of several steps each.
- Wake-ups while the viewer waits for a key: context switches and processor
  time of the process over 5 s of waiting.
- Search for a word that is not in a 64 MB text: from Enter at the prompt to
  the "Not Found" message on the screen, less the same on a three-line file
  (the prompt closing, the 75 ms alert click and the drawing), beside
  `grep -c` of the same word as a whole process; medians of several runs,
  the file in the page cache for both.

usage: viewer_bench.py PATH_TO_VIEWER_DIAG [SEARCH_MB]
"""
import os
import random
import select
import statistics
import subprocess
import sys
import tempfile
import time

import pyte

from pty_session import COLUMNS, ROWS, spawn
import pty_session
MISSING_WORD = "zebracorn"
SEARCH_RUNS = 3
GREP_RUNS = 5
STEPS = 5


def read_quiet(fd, quiet=0.4, limit=10.0):
    """The viewer bench waits a little longer for the end of a step."""
    return pty_session.read_quiet(fd, quiet, limit)


class Terminal:
    """A pyte screen fed with what the program writes."""

    def __init__(self, fd):
        self.fd = fd
        self.screen = pyte.Screen(COLUMNS, ROWS)
        self.stream = pyte.ByteStream(self.screen)

    def shows(self, text):
        return any(text in line for line in self.screen.display)

    def wait_for(self, text, limit=120.0):
        """Seconds until the screen shows text (monotonic time of that moment)."""
        end = time.monotonic() + limit
        while not self.shows(text):
            if time.monotonic() > end:
                raise RuntimeError("no %r on the screen; it shows:\n%s" %
                                   (text, "\n".join(self.screen.display)))
            ready, _, _ = select.select([self.fd], [], [], 0.5)
            if ready:
                self.stream.feed(os.read(self.fd, 65536))
        return time.monotonic()


def finish(pid, fd, keys):
    os.write(fd, keys)
    read_quiet(fd, 0.2, 3)
    os.waitpid(pid, 0)
    os.close(fd)


def switches(pid):
    total = 0
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                total += int(line.split()[1])
    return total


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def step_bytes(fd, key):
    sizes = []
    for _ in range(STEPS):
        os.write(fd, key)
        sizes.append(len(read_quiet(fd)))
    return statistics.median(sizes), sizes


def measure_viewer_bytes(diag, path):
    pid, fd = spawn([diag, path])
    term = Terminal(fd)
    term.wait_for("Line : 1 ")
    read_quiet(fd)
    figures = {}
    figures["viewer_down_bytes"], figures["viewer_down_steps"] = step_bytes(fd, b"\x1b[B")
    figures["viewer_page_bytes"], figures["viewer_page_steps"] = step_bytes(fd, b"\x1b[6~")
    before_switches, before_cpu = switches(pid), cpu_seconds(pid)
    time.sleep(5)
    figures["viewer_wait_5s_switches"] = switches(pid) - before_switches
    figures["viewer_wait_5s_cpu_s"] = round(cpu_seconds(pid) - before_cpu, 4)
    finish(pid, fd, b"\x1b")
    return figures


def measure_less_bytes(path):
    pid, fd = spawn(["/usr/bin/less", path])
    read_quiet(fd)
    figures = {}
    figures["less_down_bytes"], figures["less_down_steps"] = step_bytes(fd, b"j")
    figures["less_page_bytes"], figures["less_page_steps"] = step_bytes(fd, b" ")
    before_switches = switches(pid)
    time.sleep(5)
    figures["less_wait_5s_switches"] = switches(pid) - before_switches
    finish(pid, fd, b"q")
    return figures


def measure_search(diag, path):
    """Seconds from Enter to the "Not Found" message, and the opening times."""
    searches, openings = [], []
    for _ in range(SEARCH_RUNS):
        start = time.monotonic()
        pid, fd = spawn([diag, path])
        term = Terminal(fd)
        openings.append(term.wait_for("Line : 1 ") - start)
        os.write(fd, b"F")
        term.wait_for("Search for:")
        os.write(fd, MISSING_WORD.encode())
        term.wait_for("Search for: " + MISSING_WORD)
        sent = time.monotonic()
        os.write(fd, b"\r")
        searches.append(term.wait_for("Not Found.") - sent)
        finish(pid, fd, b"k\x1b")
    return searches, openings


def measure_grep(path):
    times = []
    for _ in range(GREP_RUNS):
        start = time.monotonic()
        subprocess.run(["grep", "-c", MISSING_WORD, path], stdout=subprocess.DEVNULL, check=False)
        times.append(time.monotonic() - start)
    return times


WORDS = ("procedure begin end var integer string record array of file text while do "
         "repeat until for to downto if then else case with writeln readln").split()


def source_lines(count, seed):
    """Source-like lines of 3 to 13 words in a fixed pseudo-random order."""
    rng = random.Random(seed)
    return ["%6d  %s\r\n" % (n, " ".join(rng.choice(WORDS) for _ in range(rng.randint(3, 13))))
            for n in range(1, count + 1)]


def write_sample(path):
    with open(path, "w", newline="") as f:
        f.writelines(source_lines(300, 1))


def write_big(path, megabytes):
    block = "".join(source_lines(4096, 2)).encode()
    with open(path, "wb") as f:
        for _ in range(megabytes * 1024 * 1024 // len(block) + 1):
            f.write(block)
        f.truncate(megabytes * 1024 * 1024)


def main():
    diag = os.path.abspath(sys.argv[1])
    megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 64
    work = tempfile.mkdtemp(prefix="viewer-bench-")
    sample = os.path.join(work, "sample.txt")
    big = os.path.join(work, "big.txt")
    tiny = os.path.join(work, "tiny.txt")
    write_sample(sample)
    write_big(big, megabytes)
    with open(tiny, "w", newline="") as f:
        f.writelines(source_lines(3, 3))
    try:
        figures = {}
        figures.update(measure_viewer_bytes(diag, sample))
        figures.update(measure_less_bytes(sample))
        measure_grep(big)  # the file into the page cache
        grep = measure_grep(big)
        searches, openings = measure_search(diag, big)
        baseline, _ = measure_search(diag, tiny)
    finally:
        for name in (sample, big, tiny):
            os.unlink(name)
        os.rmdir(work)

    for key, value in figures.items():
        print("%-26s %s" % (key, value))
    print("search file                %d MB" % megabytes)
    print("viewer_open_s (runs)       %s" % ", ".join("%.3f" % t for t in openings))
    print("viewer_search_s (runs)     %s" % ", ".join("%.3f" % t for t in searches))
    print("three-line file (runs)     %s" % ", ".join("%.3f" % t for t in baseline))
    print("grep_c_s (runs)            %s" % ", ".join("%.3f" % t for t in grep))
    search = statistics.median(searches) - statistics.median(baseline)
    grep_median = statistics.median(grep)
    print("viewer search median       %.3f s (less the three-line file)" % search)
    print("grep -c median             %.3f s" % grep_median)
    print("search / grep -c           %.1f" % (search / grep_median))
    print("down / less one line       %.2f (goal <= 1)" %
          (figures["viewer_down_bytes"] / figures["less_down_bytes"]))
    print("page / less one page       %.2f (goal <= 1)" %
          (figures["viewer_page_bytes"] / figures["less_page_bytes"]))


main()
