#!/usr/bin/python3
"""Measures the screen layer beside less, both through a pseudo-terminal of
80x25 and measured the same way.

Both programs show the same page of text (24 lines and the prompt ":"
below). Each step sends one key and counts every byte the program writes
until it has been quiet for a while:

  full page     ours: the next page (lines 25-48)   less: f (a page forward)
  one row       ours: one line replaced wholly      less: j (one new line)
  first scroll  ours: rows 1-24 up, a new line      less: j
  next scroll   ours: the same again                less: j again

Then both wait for a key at the same time, and the voluntary context
switches of each process (/proc/PID/status) over WAIT_S seconds are its
wake-ups. Ours waits once more with the reminder beep due (2 s into the
wait, then about every second), and opens and closes an explode window.

Every figure is the median of RUNS runs (whole sessions, fresh processes).

usage: screen_bytes.py PATH_TO_SCREEN_DIAG [RUNS] [WAIT_S]
"""
import os
import statistics
import sys
import tempfile
import time

from pty_session import COLUMNS, ROWS, read_quiet, spawn


def step(fd, key):
    os.write(fd, key)
    return len(read_quiet(fd))


def wakeups(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches"):
                return int(line.split()[1])
    return 0


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def waits(pids, seconds):
    """Wake-ups and processor seconds of each process over `seconds`."""
    before = [(wakeups(p), cpu_seconds(p)) for p in pids]
    time.sleep(seconds)
    after = [(wakeups(p), cpu_seconds(p)) for p in pids]
    return [(a[0] - b[0], round(a[1] - b[1], 3)) for a, b in zip(after, before)]


def text_file():
    text = tempfile.NamedTemporaryFile("w", delete=False, suffix=".txt")
    for n in range(1, 301):
        text.write("line %3d of a text file viewed with less, as long as a normal line\n" % n)
    text.close()
    return text.name


def one_run(diag, text, wait_s):
    err = tempfile.NamedTemporaryFile(delete=False)
    err.close()
    ours, ours_fd = spawn([diag, "--bench"], err.name)
    less, less_fd = spawn(["/usr/bin/less", text])
    f = {}
    read_quiet(ours_fd)
    read_quiet(less_fd)
    f["full_page_ours"] = step(ours_fd, b"x")
    step(ours_fd, b"x")  # back to the first page
    f["one_row_ours"] = step(ours_fd, b"x")
    f["first_scroll_ours"] = step(ours_fd, b"x")
    f["next_scroll_ours"] = step(ours_fd, b"x")
    f["full_page_less"] = step(less_fd, b"f")
    step(less_fd, b"b")
    f["first_scroll_less"] = step(less_fd, b"j")
    f["next_scroll_less"] = step(less_fd, b"j")
    f["one_row_less"] = f["next_scroll_less"]
    time.sleep(0.5)
    (f["wakeups_ours"], f["wait_cpu_s_ours"]), (f["wakeups_less"], f["wait_cpu_s_less"]) = \
        waits([ours, less], wait_s)
    os.write(ours_fd, b"x")  # into the wait with the reminder beep due
    time.sleep(0.3)
    (f["wakeups_reminder_ours"], _), = waits([ours], wait_s)
    f["explode_bytes_ours"] = step(ours_fd, b"x")
    os.write(ours_fd, b"x")
    read_quiet(ours_fd, 0.2, 3)
    os.write(less_fd, b"q")
    read_quiet(less_fd, 0.2, 3)
    for pid, fd in ((ours, ours_fd), (less, less_fd)):
        os.waitpid(pid, 0)
        os.close(fd)
    with open(err.name) as e:
        for line in e:
            key, value = line.split()
            f[key + "_ours"] = float(value)
    os.unlink(err.name)
    return f


def main():
    diag = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    wait_s = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    text = text_file()
    try:
        results = [one_run(diag, text, wait_s) for _ in range(runs)]
    finally:
        os.unlink(text)
    median = {k: statistics.median(r[k] for r in results) for k in results[0]}
    print("medians of %d runs, both programs in an 80x25 pty, TERM=xterm-256color" % runs)
    print("%-24s %10s %10s %8s" % ("", "ours", "less", "ratio"))
    for name in ("full_page", "one_row", "first_scroll", "next_scroll"):
        o, l = median[name + "_ours"], median[name + "_less"]
        print("%-24s %10g %10g %8.2f" % (name + " bytes", o, l, o / l))
    print("%-24s %10g %10g" % ("wake-ups in %g s" % wait_s, median["wakeups_ours"], median["wakeups_less"]))
    print("%-24s %10g %10g" % ("cpu s in that wait", median["wait_cpu_s_ours"], median["wait_cpu_s_less"]))
    print("%-24s %10g %10s" % ("wake-ups, beep due", median["wakeups_reminder_ours"], "-"))
    for key in ("explode_bytes_ours", "explode_open_s_ours", "implode_close_s_ours", "explode_delay_ms_ours"):
        print("%-24s %10g" % (key[:-5], median[key]))
    print("(less's one-row figure is its j: one new line of text and the scroll)")


main()
