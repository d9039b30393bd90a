#!/usr/bin/env bash
# The collection browser on the update benchmark's collection (57 archives
# holding 20,000 snippets of about 3 KB), through an 80x25 pty:
#
#   scripts/bench-korvel.sh [build-dir] [runs]
#
# The time from start to the category list, from Enter to the member list
# of the largest archive and of an archive of 1,000 snippets, and Find by
# text of an absent word beside zmp find --text (medians of RUNS runs,
# default 11, after a warm-up; see bench/korvel_bench.py).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" 2>/dev/null && pwd || echo "${1:-$root/build}")
runs=${2:-11}
bash "$root/scripts/setup.sh"
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target korvel zmp >/dev/null
zmp=$build/tools/zmp

work=$(mktemp -d "${BENCH_DIR:-/var/tmp}/zamp-bench-XXXXXX")
[ -n "${KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
echo "making the collection (57 archives, 20,000 snippets) in $work ..."
python3 "$root/scripts/bench_collection.py" "$work" "$zmp"
# One archive of 1,000 snippets of the same kind, in a collection of its own.
mkdir -p "$work/thousand-stage" "$work/thousand"
python3 - "$work/thousand-stage" <<'PY'
import os, random, sys
rng = random.Random(1000)
words = "begin end var procedure function integer word byte string if then else while do".split()
for n in range(1, 1001):
    lines = ["{ snippet %d }" % n]
    while sum(len(l) + 2 for l in lines) < 3000:
        lines.append(" ".join(rng.choice(words) for _ in range(rng.randint(3, 9))) + ";")
    with open(os.path.join(sys.argv[1], "%04d.PAS" % n), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode())
PY
(cd "$work/thousand-stage" && "$zmp" a "$work/thousand/THOUSAND.ZMP" ./*.PAS --title "A THOUSAND SNIPPETS" >/dev/null)
mkdir -p "$work/bin"
cp "$build/src/browser/korvel" "$work/bin/korvel"
echo "collection: $(du -sb "$work/big" | cut -f1) bytes in $(ls "$work/big" | wc -l) archives; $(nproc) processors"
python3 "$root/bench/korvel_bench.py" "$work/bin/korvel" "$zmp" "$work/big" "$work/thousand" "$work" "$runs"
