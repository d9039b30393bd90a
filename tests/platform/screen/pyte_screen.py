#!/usr/bin/python3
"""Plays renderer output through the pyte terminal emulator and prints what
the terminal shows after each frame.

Input file: frames, each a line with its byte count, then that many bytes.
Output: for each frame a line "frame N", then one line per cell, row after
row: "<code point> <fg> <bg> <flags>", with fg and bg as ANSI colour numbers
0-15 (-1 for the default colour) and flags the letters b (blink), r
(reverse), u (underline), i (bold or intense) or "-" for none.

With the fourth argument "colour", bold is left out of the flags: pyte marks
the bright colours as bold and keeps that mark after the colour changes back.

The lines a scroll brings in take the current colours, as they do on
terminals that erase in the background colour (pyte does so for erasing but
leaves scrolled-in lines in its default colours).

usage: pyte_screen.py FILE COLUMNS ROWS [colour]
"""
import sys

import pyte
from pyte import graphics
from pyte.screens import Margins

NAMES = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]
# pyte folds the bright colours 90-97 and 100-107 into bold; keep them apart.
for i, name in enumerate(NAMES):
    graphics.FG_AIXTERM[90 + i] = "bright" + name
    graphics.BG_AIXTERM[100 + i] = "bright" + name
# pyte has no blinking; let blink ride on italics, which the renderer never uses.
graphics.TEXT[5] = "+italics"
graphics.TEXT[25] = "-italics"


class BackgroundErasingScreen(pyte.Screen):
    def _scroll_filling(self, move, at_bottom):
        """move, and when it scrolls, the new line in the current colours."""
        top, bottom = self.margins or Margins(0, self.lines - 1)
        edge = bottom if at_bottom else top
        scrolls = self.cursor.y == edge
        move()
        if scrolls:
            line = self.buffer[edge]
            for x in range(self.columns):
                line[x] = self.cursor.attrs

    def index(self):
        self._scroll_filling(super().index, True)

    def reverse_index(self):
        self._scroll_filling(super().reverse_index, False)


def colour(name):
    if name == "default":
        return -1
    if name.startswith("bright"):
        return 8 + NAMES.index(name[6:])
    return NAMES.index(name)


def main():
    path, columns, rows = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    colour_mode = len(sys.argv) > 4 and sys.argv[4] == "colour"
    data = open(path, "rb").read()
    screen = BackgroundErasingScreen(columns, rows)
    stream = pyte.ByteStream(screen)
    out = []
    pos = 0
    frame = 0
    while pos < len(data):
        end = data.index(b"\n", pos)
        size = int(data[pos:end])
        chunk = data[end + 1:end + 1 + size]
        pos = end + 1 + size
        stream.feed(chunk)
        out.append("frame %d cursor %d %d %s" % (frame, screen.cursor.y + 1, screen.cursor.x + 1,
                                                 "hidden" if screen.cursor.hidden else "shown"))
        for y in range(rows):
            line = screen.buffer[y]
            for x in range(columns):
                ch = line[x]
                flags = ""
                if ch.italics:
                    flags += "b"
                if ch.reverse:
                    flags += "r"
                if ch.underscore:
                    flags += "u"
                if ch.bold and not colour_mode:
                    flags += "i"
                out.append("%d %d %d %s" % (ord(ch.data) if ch.data else 32, colour(ch.fg), colour(ch.bg),
                                            flags or "-"))
        frame += 1
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
