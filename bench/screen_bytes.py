#!/usr/bin/python3
"""Measures the screen layer through a pseudo-terminal of 80x25.

Runs `screen_diag --bench` and counts the bytes it sends for a full redraw, a
change of one row and a one-line scroll of a full-width 23-row window; lets
it wait 5 s for a key and reads the processor time it used meanwhile; lets it
open and close an explode window and reads the times. Then runs `less` on a
long text in the same kind of pty and counts the bytes for one line down.

usage: screen_bytes.py PATH_TO_SCREEN_DIAG
"""
import fcntl
import os
import pty
import select
import struct
import sys
import tempfile
import termios
import time

COLUMNS, ROWS = 80, 25


def spawn(argv, stderr_path=None):
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        if stderr_path:
            err = os.open(stderr_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
            os.dup2(err, 2)
        os.environ.update(TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8", LESS="", LESSHISTFILE="-")
        os.execv(argv[0], argv)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
    return pid, fd


def read_quiet(fd, quiet=0.4, limit=10.0):
    """Everything the program writes until it has been quiet for `quiet` s."""
    data = b""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        data += chunk
    return data


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks


def measure_diag(diag):
    err = tempfile.NamedTemporaryFile(delete=False)
    err.close()
    pid, fd = spawn([diag, "--bench"], err.name)
    figures = {}
    figures["start_bytes"] = len(read_quiet(fd))
    os.write(fd, b"x")
    figures["full_redraw_bytes"] = len(read_quiet(fd))
    os.write(fd, b"x")
    figures["one_row_bytes"] = len(read_quiet(fd))
    os.write(fd, b"x")
    figures["scroll_one_line_bytes"] = len(read_quiet(fd))
    cpu_before = cpu_seconds(pid)
    time.sleep(5)
    figures["wait_5s_cpu_s_proc"] = round(cpu_seconds(pid) - cpu_before, 4)
    os.write(fd, b"x")
    figures["explode_bytes"] = len(read_quiet(fd))
    os.write(fd, b"x")
    read_quiet(fd, 0.2, 3)
    os.waitpid(pid, 0)
    os.close(fd)
    with open(err.name) as f:
        for line in f:
            key, value = line.split()
            figures[key] = float(value)
    os.unlink(err.name)
    return figures


def measure_less():
    text = tempfile.NamedTemporaryFile("w", delete=False, suffix=".txt")
    for n in range(1, 301):
        text.write("line %3d of a text file viewed with less, as long as a normal line\n" % n)
    text.close()
    pid, fd = spawn(["/usr/bin/less", text.name])
    read_quiet(fd)
    os.write(fd, b"j")
    one_line = len(read_quiet(fd))
    os.write(fd, b"q")
    read_quiet(fd, 0.2, 3)
    os.waitpid(pid, 0)
    os.close(fd)
    os.unlink(text.name)
    return one_line


def main():
    figures = measure_diag(sys.argv[1])
    figures["less_one_line_bytes"] = measure_less()
    for key, value in figures.items():
        print("%-24s %s" % (key, value))
    full, row = figures["full_redraw_bytes"], figures["one_row_bytes"]
    scroll, less = figures["scroll_one_line_bytes"], figures["less_one_line_bytes"]
    print("one row / full redraw    %.3f (goal <= 0.1)" % (row / full))
    print("scroll / less one line   %.2f (goal <= 2)" % (scroll / less))


main()
