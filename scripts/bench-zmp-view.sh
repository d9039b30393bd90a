#!/usr/bin/env bash
# zmp v on generated CR LF texts of 64 MB and 512 MB, through a pseudo-terminal
# of 80x25, beside the standard tools on the same file in the same run:
#
# - start to last page: from starting `zmp v FILE` until the terminal shows
#   the file's last line at the bottom after End (sent as soon as the viewer
#   shows "Reading ..."; the text is indexed meanwhile), beside `wc -l FILE`;
# - the peak memory (maximum resident set) of zmp v, just before it ends;
# - a search for a word the file does not hold: from Enter at the search
#   prompt (on the first page) until "Not Found" shows, beside `grep -ci`
#   (F searches without regard to case, as grep -i does).
#
# The fixed part of each answer is measured on a two-line file and shown
# subtracted as well, the same way on both sides: for zmp v starting and the
# first page, or the prompt's closing and the alert click of the search; for
# wc and grep their process start, the same command on the two-line file.
#
# Both sides read the file from the page cache and are timed the same way
# (wall time of whole processes, or until the whole answer has reached the
# terminal: the time this script then takes to emulate the screen is not
# counted);
# medians of several runs, interleaved. The texts go to $TMPDIR and are
# removed at the end.
#
# Usage: scripts/bench-zmp-view.sh [build-dir] [runs]   (default: build-bench, 5)
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-bench}"
runs="${2:-5}"

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target zmp >/dev/null
zmp="$build/tools/zmp"

work="$(mktemp -d "${TMPDIR:-/tmp}/zamp-zmp-view-XXXXXX")"
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 -u - "$zmp" "$work" "$runs" <<'PY'
import fcntl
import os
import pty
import select
import struct
import subprocess
import sys
import termios
import time

import pyte

ZMP, WORK, RUNS = sys.argv[1], sys.argv[2], int(sys.argv[3])
COLUMNS, ROWS = 80, 25
LAST = "THE LAST LINE OF THE GENERATED TEXT"
# Words the text does not hold: one whose first letter is in no line (most
# lines are passed over unread), one whose first letter is in every line
# (every line is compared).
ABSENT = "XYZZYQ"
ABSENT_COMMON_START = "ENDX"


def generate(path, megabytes):
    """CR LF lines of source-like text, each with its number; the last is LAST."""
    words = ["begin", "end;", "procedure", "WriteLn(Line);", "if", "then", "Inc(Count);",
             "var", "Buffer:", "array[1..255]", "of", "Char;", "{ comment }", "repeat", "until"]
    with open(path, "wb") as f:
        target = megabytes * 1024 * 1024 - len(LAST) - 2
        written, n = 0, 0
        block = []
        while written < target:
            n += 1
            k = n % 9
            line = ("%8d  " % n + " ".join(words[(n + i) % len(words)] for i in range(4 + k)))[:78]
            data = line.encode() + b"\r\n"
            if written + len(data) > target:
                data = b"-" * (target - written - 2) + b"\r\n" if target - written >= 2 else b""
            block.append(data)
            written += len(data)
            if len(block) >= 4096:
                f.write(b"".join(block))
                block = []
        f.write(b"".join(block))
        f.write(LAST.encode() + b"\r\n")


def spawn(argv):
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        os.environ.update(TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        os.execv(argv[0], argv)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
    return pid, fd


class Terminal:
    def __init__(self, fd):
        self.fd = fd
        self.screen = pyte.Screen(COLUMNS, ROWS)
        self.stream = pyte.ByteStream(self.screen)
        self.arrived = None

    def wait_for(self, test, limit=60.0):
        """Reads the program's output until test(screen) holds; False on time-out.

        `arrived` is then the time the output that made it hold was read: when
        a terminal has it. Everything waiting is read before the screen is
        emulated (in Python, slowly), so that the emulation of earlier output
        does not delay the reading of later output, and its time is not
        counted."""
        end = time.monotonic() + limit
        while not test(self.screen):
            left = end - time.monotonic()
            if left <= 0:
                return False
            ready, _, _ = select.select([self.fd], [], [], min(left, 0.5))
            if not ready:
                continue
            chunks = []
            while ready:
                try:
                    chunk = os.read(self.fd, 65536)
                except OSError:
                    chunk = b""
                if not chunk:
                    if not chunks:
                        return False
                    break
                self.arrived = time.monotonic()
                chunks.append(chunk)
                ready, _, _ = select.select([self.fd], [], [], 0)
            self.stream.feed(b"".join(chunks))
        return True


def peak_kib(pid):
    """The process's largest resident set since it started zmp (VmHWM).
    The ru_maxrss of wait4 would not do: it counts the forked Python before
    the exec."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def finish(pid, fd, term):
    peak = peak_kib(pid)
    os.write(fd, b"\x1b")
    term.wait_for(lambda s: False, 0.5)
    os.waitpid(pid, 0)
    os.close(fd)
    return peak


def contains(text, row=None):
    if row is None:
        return lambda s: any(text in r for r in s.display)
    return lambda s: text in s.display[row - 1]


def time_to_last_page(path, last_row=ROWS - 1):
    start = time.monotonic()
    pid, fd = spawn([ZMP, "v", path])
    term = Terminal(fd)
    # "Reading ..." (a small file may be shown at once, in the same output).
    if not term.wait_for(lambda s: contains("Reading ...")(s) or contains("Line : 1 ", ROWS)(s)):
        sys.exit("zmp v showed no \"Reading ...\"")
    os.write(fd, b"\x1b[F")  # End, waiting while the file is indexed
    if not term.wait_for(contains(LAST, last_row)):
        sys.exit("zmp v did not show the last line")
    seconds = term.arrived - start
    return seconds, finish(pid, fd, term)


def search_absent(path, word=ABSENT):
    pid, fd = spawn([ZMP, "v", path])
    term = Terminal(fd)
    if not term.wait_for(contains("Line : 1 ", ROWS)):
        sys.exit("zmp v showed no first page")
    os.write(fd, b"F")
    if not term.wait_for(contains("Search for:")):
        sys.exit("no search prompt")
    os.write(fd, word.encode())
    term.wait_for(contains(word))
    start = time.monotonic()
    os.write(fd, b"\r")
    if not term.wait_for(contains("Not Found")):
        sys.exit("the search did not end")
    seconds = term.arrived - start
    os.write(fd, b"x")  # the key the message asks for
    finish(pid, fd, term)
    return seconds


def process_time(argv):
    start = time.monotonic()
    subprocess.run(argv, stdout=subprocess.DEVNULL, check=False)
    return time.monotonic() - start


def median(values):
    v = sorted(values)
    return v[len(v) // 2]


# The fixed part of both answers, on a file of two lines: starting, the
# terminal and the first page; and for the search the prompt's closing and
# the alert click (75 ms) before "Not Found".
tiny = os.path.join(WORK, "tiny.txt")
with open(tiny, "wb") as f:
    f.write(b"first\r\n" + LAST.encode() + b"\r\n")
fixed_start = median([time_to_last_page(tiny, 3)[0] for _ in range(RUNS)])
fixed_search = median([search_absent(tiny) for _ in range(RUNS)])
fixed_wc = median([process_time(["wc", "-l", tiny]) for _ in range(RUNS)])
fixed_grep = median([process_time(["grep", "-ci", ABSENT, tiny]) for _ in range(RUNS)])
print("fixed part (a 2-line file): start to last page %.3f s, search %.3f s; wc -l %.3f s, grep -ci %.3f s"
      % (fixed_start, fixed_search, fixed_wc, fixed_grep))

for megabytes in (64, 512):
    path = os.path.join(WORK, "text-%d.txt" % megabytes)
    generate(path, megabytes)
    lines = int(subprocess.run(["wc", "-l", path], capture_output=True, text=True).stdout.split()[0])
    print("== %d MB: %d bytes, %d lines" % (megabytes, os.path.getsize(path), lines))
    subprocess.run(["cat", path], stdout=subprocess.DEVNULL, check=True)  # into the page cache
    ours, wc, peak = [], [], []
    for _ in range(RUNS):
        wc.append(process_time(["wc", "-l", path]))
        seconds, kib = time_to_last_page(path)
        ours.append(seconds)
        peak.append(kib)
    o, w = median(ours), median(wc)
    print("start to last page: %.3f s   wc -l: %.3f s   ratio %.2f (goal <= 1.5)   medians of %d"
          % (o, w, o / w, RUNS))
    print("  without the fixed parts: %.3f s   wc -l %.3f s   ratio %.2f"
          % (o - fixed_start, w - fixed_wc, (o - fixed_start) / (w - fixed_wc)))
    print("peak memory of zmp v: %d KiB (largest of %d runs)" % (max(peak), RUNS))
    for word in (ABSENT, ABSENT_COMMON_START):
        ours, grep = [], []
        for _ in range(RUNS):
            grep.append(process_time(["grep", "-ci", word, path]))
            ours.append(search_absent(path, word))
        o, g = median(ours), median(grep)
        print("search for an absent word (%s): %.3f s   grep -ci: %.3f s   ratio %.2f (goal <= 5)"
              "   medians of %d" % (word, o, g, o / g, RUNS))
        print("  without the fixed parts: %.3f s   grep -ci %.3f s   ratio %.2f"
              % (o - fixed_search, g - fixed_grep, (o - fixed_search) / (g - fixed_grep)))
    os.unlink(path)
PY
