#!/usr/bin/env python3
"""korvel on an 80x25 pty: the times a user waits, as medians of RUNS runs.

    korvel_bench.py KORVEL ZMP BIG_DIR THOUSAND_DIR WORK RUNS

  start      from the start of the process until the category list has
             reached the terminal (its status row), on BIG_DIR
  list       from Enter on an archive until its member list has reached the
             terminal: the largest archive of BIG_DIR, and THOUSAND_DIR's
             one archive of 1,000 snippets
  find       Find by text (an absent word) over BIG_DIR until "Nothing
             found" has reached the terminal: from the Enter that starts it
             (the question's window first closes with its animation), and
             from the progress window's first sight; beside the whole
             process zmp find BIG_DIR --text WORD
Times end with the last byte of the answer read from the pty (the program
then quiet for 0.25 s), so they include the drawing and the pty. The program's settings file lives in
WORK (HOME and the program's folder), never in the user's.
"""
import os
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pty_session  # noqa: E402

korvel, zmp, big, thousand, work, runs = sys.argv[1:7]
runs = int(runs)
WORD = "zanzibar"


def read_until(fd, marker, limit=30.0, quiet=0.25):
    """Reads the pty until `marker` has come (the text as one run; the
    screen's colour changes may stand between words) and the program has
    then been quiet for `quiet` s; the time the last byte came."""
    import select
    data = b""
    last = time.monotonic()
    end = last + limit
    while True:
        left = end - time.monotonic()
        if left <= 0:
            raise SystemExit("korvel_bench: no %r within %.0f s" % (marker, limit))
        ready, _, _ = select.select([fd], [], [], min(left, quiet))
        if not ready:
            if marker in data:
                return last
            continue
        chunk = os.read(fd, 65536)
        if not chunk:
            raise SystemExit("korvel_bench: the program ended before %r" % marker)
        data += chunk
        last = time.monotonic()


def first_sight(fd, marker, limit=30.0):
    """Reads the pty until `marker` has come; the time it came."""
    import select
    data = b""
    end = time.monotonic() + limit
    while marker not in data:
        ready, _, _ = select.select([fd], [], [], max(end - time.monotonic(), 0))
        if not ready:
            raise SystemExit("korvel_bench: no %r within %.0f s" % (marker, limit))
        data += os.read(fd, 65536)
    return time.monotonic()


def session(collection):
    """Starts korvel on `collection`; (pid, fd, seconds to the category list)."""
    os.environ["ZAMP"] = collection
    os.environ["HOME"] = os.path.join(work, "home")
    os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "home", ".config")
    start = time.monotonic()
    pid, fd = pty_session.spawn([korvel])
    shown = read_until(fd, b"Snippets")
    return pid, fd, shown - start


def finish(pid, fd):
    os.write(fd, b"\x1b")
    time.sleep(0.05)
    os.write(fd, b"\x1b")
    time.sleep(0.05)
    os.write(fd, b"\x1b")
    os.waitpid(pid, 0)
    os.close(fd)


def enter_list(collection, downs):
    pid, fd, _ = session(collection)
    time.sleep(0.2)
    for _ in range(downs):
        os.write(fd, b"\x1b[B")
        time.sleep(0.05)
    pty_session.read_quiet(fd, quiet=0.1)
    t = time.monotonic()
    os.write(fd, b"\r")
    shown = read_until(fd, b"Number")
    finish(pid, fd)
    return shown - t


def find_text(collection):
    pid, fd, _ = session(collection)
    time.sleep(0.2)
    os.write(fd, b"f")
    read_until(fd, b"Find by")
    os.write(fd, b"t")
    read_until(fd, b"Text :")
    os.write(fd, b"\x19" + WORD.encode())
    pty_session.read_quiet(fd, quiet=0.1)
    t = time.monotonic()
    os.write(fd, b"\r")
    # The question's window closes with its implode effect first.
    searching = first_sight(fd, b"Esc stops")
    shown = read_until(fd, b"Nothing found", limit=120)
    os.write(fd, b"\r")
    time.sleep(0.05)
    finish(pid, fd)
    return (shown - t, shown - searching)


def median_ms(f, *args):
    f(*args)  # warm-up: the collection in the page cache
    return statistics.median(f(*args) for _ in range(runs)) * 1000


def medians_ms(f, *args):
    f(*args)
    results = [f(*args) for _ in range(runs)]
    return [statistics.median(r[i] for r in results) * 1000 for i in range(len(results[0]))]


def start_time(collection):
    pid, fd, seconds = session(collection)
    finish(pid, fd)
    return seconds


def zmp_find(collection):
    t = time.monotonic()
    subprocess.run([zmp, "find", collection, "--text", WORD], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return time.monotonic() - t


archives = sorted(os.listdir(big))
largest = max(archives, key=lambda a: os.path.getsize(os.path.join(big, a)))
count = subprocess.run([zmp, "l", os.path.join(big, largest)], capture_output=True, text=True).stdout
members = sum(1 for line in count.splitlines() if line[:4].isdigit() and ".PAS" in line[:12])
os.makedirs(os.path.join(work, "home"), exist_ok=True)

print("korvel, medians of %d runs after a warm-up (ms):" % runs)
print("  start to the category list (%d archives)      %8.1f   (at most 50)" %
      (len(archives), median_ms(start_time, big)))
print("  the list of %-12s (%4d snippets)        %8.1f" %
      (largest, members, median_ms(enter_list, big, archives.index(largest))))
print("  the list of an archive of 1,000 snippets       %8.1f   (at most 30)" %
      median_ms(enter_list, thousand, 0))
wait, search = medians_ms(find_text, big)
theirs = median_ms(zmp_find, big)
print("  Find by text, absent word, 20,000 snippets:")
print("    from Enter at the question to the answer     %8.1f" % wait)
print("    from the progress window to the answer       %8.1f   ratio %.2f" % (search, search / theirs))
print("  zmp find --text, the same (whole process)      %8.1f" % theirs)
