"""A program on an 80x25 pseudo-terminal, as the byte benchmarks run it.

Both sides of a comparison (our program and the reference) are started and
read the same way: the same window size, terminal type and locale, and
output taken until the program has been quiet for a while.
"""
import fcntl
import os
import pty
import select
import struct
import termios
import time

COLUMNS, ROWS = 80, 25


def spawn(argv, stderr_path=None):
    """Starts argv on a new pty of COLUMNS x ROWS; returns (pid, master fd)."""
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


def read_quiet(fd, quiet=0.3, limit=10.0):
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
