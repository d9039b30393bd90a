#!/usr/bin/python3
"""Compares a tmux pane, cell by cell, with the headless screen of the same
drawing.

The pane comes from `tmux capture-pane -p -e` (text with its colours) and is
played through pyte; the headless screen is a screen dump (the format of
platform/screen_dump.h). Every cell must show the same glyph and background,
and the same foreground where the glyph is not a blank (a terminal erases
blanks in the background alone). The capture leaves out a line's erased end
(erase-to-end-of-line), whose colour it does not tell: such cells, which come
out in the default colours here and which the program never draws itself,
only have to be blanks on the screen. The cursor line from tmux,
"#{cursor_flag} #{cursor_x} #{cursor_y}", must match the dump's cursor.

usage: pane_matches_screen.py DUMP_FILE PANE_FILE "FLAG X Y"
Exit 0 when they match; else the first differences on standard error, exit 1.
"""
import os
import sys

import pyte

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pyte_screen import colour  # noqa: E402  (also sets up the bright colours)


def swap02(c):
    return (c & 2) | ((c & 1) << 2) | ((c & 4) >> 2)


def read_dump(path):
    lines = open(path, encoding="utf-8").read().split("\n")
    head = lines[0].split()  # screen 80x25 cursor R,C SHAPE|hidden
    columns, rows = (int(n) for n in head[1].split("x"))
    row, col = (int(n) for n in head[3].split(","))
    text = lines[1:1 + rows]
    assert lines[1 + rows] == "attributes", "not a screen dump"
    symbols = lines[2 + rows:2 + 2 * rows]
    legend = dict(item.split("=") for item in lines[2 + 2 * rows].split())
    attrs = [[int(legend[s], 16) for s in line] for line in symbols]
    cursor = None if head[4] == "hidden" else (row, col)
    return columns, rows, text, attrs, cursor


def main():
    dump_path, pane_path, cursor_line = sys.argv[1], sys.argv[2], sys.argv[3]
    columns, rows, text, attrs, cursor = read_dump(dump_path)
    screen = pyte.Screen(columns, rows)
    stream = pyte.ByteStream(screen)
    pane = open(pane_path, "rb").read().rstrip(b"\n").split(b"\n")
    stream.feed(b"\r\n".join(pane[:rows]))
    problems = []
    for r in range(rows):
        for c in range(columns):
            cell = screen.buffer[r][c]
            glyph = cell.data or " "
            want_glyph = text[r][c] if c < len(text[r]) else " "
            a = attrs[r][c]
            want_fg = swap02(a & 7) + (a & 8)
            want_bg = swap02((a >> 4) & 7)  # the screens compared keep blinking on
            fg, bg = colour(cell.fg), colour(cell.bg)
            where = "row %d col %d" % (r + 1, c + 1)
            if fg == -1 and bg == -1 and glyph == " " and want_glyph == " ":
                continue  # an erased end of the line
            if glyph != want_glyph:
                problems.append("%s: pane shows %r, the screen holds %r" % (where, glyph, want_glyph))
            elif bg != want_bg or (glyph != " " and fg != want_fg):
                problems.append("%s %r: pane colours fg %d bg %d, the screen holds attribute %02X (fg %d bg %d)"
                                % (where, glyph, fg, bg, a, want_fg, want_bg))
    flag, x, y = (int(n) for n in cursor_line.split())
    if cursor is None and flag:
        problems.append("the pane shows the cursor, the screen hides it")
    elif cursor is not None and (not flag or (y + 1, x + 1) != cursor):
        problems.append("cursor: pane %s at row %d col %d, the screen's at row %d col %d"
                        % ("shown" if flag else "hidden", y + 1, x + 1, cursor[0], cursor[1]))
    if problems:
        sys.stderr.write("%d differences, the first:\n" % len(problems))
        sys.stderr.write("\n".join(problems[:10]) + "\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
