#!/usr/bin/env python3
"""The benchmarks' generated collection: the 57 category archives holding
20,000 snippets of about 3 KB (WORK/big), made with zmp.

  bench_collection.py WORK ZMP [--small] [--package]

--small also makes WORK/small, 2,000 snippets over the same archives;
--package also writes WORK/pkg: 2,000 new snippets and the manifests
package1000.manifest and package2000.manifest (the first 1,000 and all).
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
if "--small" in sys.argv:
    collection("stage-small", 2000)
if "--package" in sys.argv:
    pkg = os.path.join(work, "pkg")
    os.makedirs(pkg)
    lines2000 = []
    for k in range(2000):
        name = names[rng.randrange(len(names))]
        fname = "p%04d.pas" % k
        with open(os.path.join(pkg, fname), "wb") as f:
            f.write(snippet("package %d" % k))
        lines2000.append("%s | %s.ZMP | Package snippet %d | Bench | %08X" % (fname, name, k, 0x50000000 + k))
    for n in (1000, 2000):
        with open(os.path.join(pkg, "package%d.manifest" % n), "w") as f:
            f.write("title = BENCH PACKAGE\n" + "\n".join(lines2000[:n]) + "\n")

def make_collection(stage, target):
    os.makedirs(target)
    for name in sorted(os.listdir(stage)):
        d = os.path.join(stage, name)
        members = sorted(f for f in os.listdir(d) if f.endswith(".PAS"))
        subprocess.run([zmp, "a", os.path.join(target, name + ".ZMP")] + members + ["--title", name + " SNIPPETS"],
                       cwd=d, check=True, stdout=subprocess.DEVNULL)
    shutil.rmtree(stage)

make_collection(os.path.join(work, "stage"), os.path.join(work, "big"))
if "--small" in sys.argv:
    make_collection(os.path.join(work, "stage-small"), os.path.join(work, "small"))
