#!/usr/bin/env python3
"""The benchmarks' generated collection: the 57 category archives holding
20,000 snippets of about 3 KB (WORK/big), made with zmp.

  bench_collection.py WORK ZMP

The same arguments always give the same bytes (a fixed random seed)."""
import os, random, shutil, subprocess, sys

work, zmp = sys.argv[1], sys.argv[2]
names = """ANSI ARCHIVES CHARS CMDLINE COLOR COMM COPYMOVE CRC CRT CURSOR DATATYPE DATETIME
DESQVIEW DIRS DOS DRIVES EGAVGA ENCRYPT ENTRY EXEC FAQ FILES FINDREPL GRAPHICS HARDWARE
INTERRUP ISR JOYSTICK KEYBOARD MAIL MATH MEMORY MENU MISC MOUSE NETWORK NUMBERS OOP PARSING
POINTERS PRINTING RECORDS REDIRECT SAVESCRN SCREEN SCROLL SORTING SOUND STREAMS STRINGS
TEXTEDIT TEXTFILE TEXTWNDW TIMING TSR UNITINFO WIN-OS2""".split()
words = ("begin end var procedure function integer word byte string if then else while do "
         "repeat until for to downto case of record array pointer inc dec write writeln "
         "readln assign reset rewrite close blockread blockwrite seek filesize count index "
         "buffer result value total offset segment handle status").split()
rng = random.Random(1995)
def snippet(tag):
    lines = ["{ snippet %s }" % tag]
    size = len(lines[0]) + 2
    while size < 3000:
        line = "  " * rng.randint(0, 4) + " ".join(rng.choice(words) for _ in range(rng.randint(3, 9))) + ";"
        lines.append(line)
        size += len(line) + 2
    return ("\r\n".join(lines) + "\r\n").encode()
# Archives of different sizes (shares 1 to 19 of the whole, in turn), so that
# the time per added snippet can be seen against the archive's size.
weights = [1 + (i * 7) % 19 for i in range(len(names))]
def collection(dirname, total):
    shares = [total * w // sum(weights) for w in weights]
    shares[0] += total - sum(shares)
    for i, name in enumerate(names):
        d = os.path.join(work, dirname, name)
        os.makedirs(d)
        share = shares[i]
        for n in range(1, share + 1):
            with open(os.path.join(d, "%04d.PAS" % n), "wb") as f:
                f.write(snippet("%s %d" % (name, n)))
collection("stage", 20000)

def make_collection(stage, target):
    os.makedirs(target)
    for name in sorted(os.listdir(stage)):
        d = os.path.join(stage, name)
        members = sorted(f for f in os.listdir(d) if f.endswith(".PAS"))
        subprocess.run([zmp, "a", os.path.join(target, name + ".ZMP")] + members + ["--title", name + " SNIPPETS"],
                       cwd=d, check=True, stdout=subprocess.DEVNULL)
    shutil.rmtree(stage)

make_collection(os.path.join(work, "stage"), os.path.join(work, "big"))
