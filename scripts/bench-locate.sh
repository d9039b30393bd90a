#!/usr/bin/env bash
# LocateFile (the whole search: the name as given, the current directory,
# PATH, then every directory of the drive) against `find DIR -xdev -iname
# NAME` on the same generated tree of 20,000 directories (8 x 49 x 50) mapped
# as drive C:. Both sides run as whole processes, the same number of times,
# alternating, on a warm cache; the script prints the median times, the ratio
# and each side's peak memory, for a tree made moments before each run
# ("fresh") and for one left alone for a few seconds ("settled"), with a name
# that is nowhere and with *.ZMP present only in the last directory walked.
#
# A last row times the bare tree walk (every directory handed out, nothing
# looked for) beside `find DIR -xdev -type d`; --walk prints that row alone.
#
# With --root it also times LocateFile of a name that is nowhere over the
# machine's real root (drive C: = /) beside `find / -xdev -type d | wc -l`
# and `find / -xdev -iname NAME`.
#
# Usage: scripts/bench-locate.sh [--walk] [--root] [build-dir]
#   build-dir: a build folder configured with -DZAMP_BENCH=ON; it is only
#   built, never reconfigured. Without it the script configures and uses its
#   own folder, build-bench-locate.
# RUNS (default 9) sets the number of runs per side.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
root_too=0
walk_only=0
while [[ "${1:-}" == --* ]]; do
  case "$1" in
    --root) root_too=1 ;;
    --walk) walk_only=1 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
if [[ $# -ge 1 ]]; then
  build="$1"
  [[ -f "$build/CMakeCache.txt" ]] || { echo "$build is not a configured build folder" >&2; exit 1; }
else
  build="$here/build-bench-locate"
  if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$here" -B "$build" -G Ninja -DZAMP_BENCH=ON -DZAMP_TESTS=OFF \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
fi
cmake --build "$build" --target tree_walk_locate >/dev/null ||
  { echo "cannot build tree_walk_locate in $build (configured with -DZAMP_BENCH=ON?)" >&2; exit 1; }
bin="$build/bench/tree_walk_locate"

python3 - "$bin" "${RUNS:-9}" "$root_too" "$walk_only" <<'PY'
import os, shutil, statistics, subprocess, sys, tempfile, time

bin_path, runs = sys.argv[1], int(sys.argv[2])
root_too, walk_only = sys.argv[3] == "1", sys.argv[4] == "1"

def run(argv, shell=False):
    """One whole process: wall time in seconds, stdout."""
    start = time.perf_counter()
    out = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, shell=shell).stdout
    return time.perf_counter() - start, out.decode(errors="replace").strip()

def peak_kib(argv):
    """Peak resident memory of one more run, through GNU time (a process
    started from Python would inherit Python's own peak)."""
    with tempfile.NamedTemporaryFile("r") as f:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", f.name] + argv,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return int(f.read().split()[-1])

def make_tree(root):
    if os.path.exists(root):
        shutil.rmtree(root)
    os.mkdir(root)
    subprocess.run(["bash", "-c", "mkdir -p d{0..7}/d{0..48}/d{0..49}"], cwd=root, check=True)

def last_walked(root):
    # The walk hands directories out in byte order of their DOS paths
    # (upper case, "\" after each name): the last of them.
    dirs = []
    for here, subdirs, _ in os.walk(root):
        rel = os.path.relpath(here, root)
        dos = "C:\\" if rel == "." else "C:\\" + rel.upper().replace("/", "\\") + "\\"
        dirs.append((dos.encode(), here))
    return max(dirs)[1]

work = tempfile.mkdtemp(prefix="zamp-locate-")
tree = os.path.join(work, "tree")
cases = [("name nowhere", "NOWHERE.TXT"), ("*.ZMP in the last directory", "*.ZMP")]

def place(name):
    if name == "*.ZMP":
        target = last_walked(tree)
        open(os.path.join(target, "crc.zmp"), "w").close()
        return target
    return None

def check(name, ours, theirs, target):
    if name is None:  # the bare walk: the same number of directories
        ok = ours == str(len(theirs.splitlines()))
    elif target is None:
        ok = ours == "" and theirs == ""
    else:
        ok = ours.endswith("\\*.ZMP") and theirs == os.path.join(target, "crc.zmp")
    if not ok:
        sys.exit(f"results differ for {name}: ours {ours!r}, find {theirs!r}")

def measure(name, fresh):
    """name None: the bare walk beside find -type d."""
    ours_t, find_t = [], []
    if name is None:
        ours_argv, find_argv = [bin_path, "--walk", tree], ["find", tree, "-xdev", "-type", "d"]
    else:
        ours_argv, find_argv = [bin_path, tree, name], ["find", tree, "-xdev", "-iname", name]
    target = None
    if not fresh:
        make_tree(tree)
        target = place(name)
        time.sleep(3)  # every directory's change time is then settled
        run(ours_argv); run(find_argv)  # warm up
    for i in range(runs):
        if fresh:
            make_tree(tree)
            target = place(name)
        sides = [("ours", ours_argv), ("find", find_argv)]
        if i % 2:
            sides.reverse()
        results = {}
        for side, argv in sides:
            results[side] = run(argv)
        check(name, results["ours"][1], results["find"][1], target)
        ours_t.append(results["ours"][0])
        find_t.append(results["find"][0])
    return (statistics.median(ours_t), statistics.median(find_t),
            peak_kib(ours_argv), peak_kib(find_argv))

try:
    make_tree(tree)
    count = sum(1 for _ in os.walk(tree))
    print(f"tree: {count} directories (the root included), {runs} runs per side, medians")
    print(f"{'case':30} {'tree':8} {'ours ms':>14} {'find ms':>9} {'ratio':>6} "
          f"{'ours peak KiB':>14} {'find peak KiB':>14}")
    rows = [] if walk_only else [(label, name, fresh) for label, name in cases for fresh in (True, False)]
    rows.append(("bare walk / find -type d", None, False))
    for label, name, fresh in rows:
        o, f, om, fm = measure(name, fresh)
        print(f"{label:30} {'fresh' if fresh else 'settled':8} {o * 1000:14.1f} {f * 1000:9.1f} "
              f"{o / f:6.2f} {om:14d} {fm:14d}")
finally:
    shutil.rmtree(work, ignore_errors=True)

if root_too:
    name = "ZAMP-NOWHERE-7F3A.TXT"
    n = max(3, runs // 2)
    sides = [
        ("LocateFile over C: = /", [bin_path, "/", name, "/"], False),
        ("find / -xdev -type d | wc -l", "find / -xdev -type d 2>/dev/null | wc -l", True),
        ("find / -xdev -iname NAME", ["find", "/", "-xdev", "-iname", name], False),
    ]
    for _, argv, shell in sides:
        run(argv, shell)  # warm up
    times = {label: [] for label, _, _ in sides}
    outs = {}
    for i in range(n):
        order = sides if i % 2 == 0 else list(reversed(sides))
        for label, argv, shell in order:
            t, out = run(argv, shell)
            times[label].append(t)
            outs[label] = out
    if outs["LocateFile over C: = /"] != "":
        sys.exit(f"LocateFile found {outs['LocateFile over C: = /']!r}")
    peaks = {label: peak_kib(argv) for label, argv, shell in sides if not shell}
    walk = subprocess.run([bin_path, "--walk", "/"], stdout=subprocess.PIPE, text=True).stdout.strip()
    print(f"\nreal root: {n} runs per side, medians; the walk hands out {walk} directories, "
          f"find counts {outs['find / -xdev -type d | wc -l']}")
    base = statistics.median(times["find / -xdev -iname NAME"])
    for label, _, _ in sides:
        t = statistics.median(times[label])
        peak = f"  peak {peaks[label]} KiB" if label in peaks else ""
        print(f"{label:32} {t * 1000:9.1f} ms  ratio to find -iname {t / base:5.2f}{peak}")
PY
