#!/usr/bin/env bash
# The whole update run on a large collection, headless (tests/update's
# update_driver: the real program with scripted keys), beside the floor of
# the bytes it must rewrite.
#
#   scripts/bench-update.sh [build-dir] [runs]
#
# A generated collection of the 57 category archives holding 20,000
# snippets of about 3 KB each, and packages of 1,000 and 2,000 new snippets
# spread over the categories. For each package: the median time of the whole
# run (a fresh copy of the collection each time; the copy is not timed), its
# peak memory, the time per added snippet against the size of the archive it
# went into, and the floor: writing as many bytes as the run rewrote (each
# archive's new size once per add) with the same number of fsync calls, once
# with cp and sync processes as a shell would, once from one process
# (copy_file_range and fsync). Also the peak memory of a run on a collection
# a tenth of the size, which must be the same.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" 2>/dev/null && pwd || echo "${1:-$root/build}")
runs=${2:-3}
bash "$root/scripts/setup.sh"
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target update_driver zmp >/dev/null
driver=$build/tests/update/update_driver
zmp=$build/tools/zmp

work=$(mktemp -d "${BENCH_DIR:-/var/tmp}/zamp-bench-XXXXXX")
[ -n "${KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
echo "work folder $work ($(df -h --output=source,fstype "$work" | tail -1 | xargs))"

echo "making the collections (57 archives: 20,000 and 2,000 snippets) ..."
python3 "$root/scripts/bench_collection.py" "$work" "$zmp" --small --package

for n in 1000 2000; do
  (cd "$work/pkg" && "$zmp" pack "package$n.manifest" -o "$work/ZAMP9502.$n" --program /bin/true >/dev/null)
done
echo "collection: $(du -sb "$work/big" | cut -f1) bytes in $(ls "$work/big" | wc -l) archives"

# One run: a fresh copy of COLLECTION, package N; prints "SECONDS PEAK_KB".
run_once() {  # COLLECTION N TIMING_FILE
  rm -rf "$work/drive"
  mkdir -p "$work/drive/RUN"
  cp -r "$1" "$work/drive/ZAMP"
  cp "$work/ZAMP9502.$2" "$work/drive/RUN/ZAMP9502.EXE"
  sync
  (cd "$work/drive/RUN" && ZAMP='C:\ZAMP' PATH=/nonexistent /usr/bin/time -f "%e %M" -o "$work/time" \
     "$driver" --root "$work/drive" --keys enter --timing "$3")
  cat "$work/time"
}
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# The floor for the adds of a run: the archive sizes at each add (from the
# sizes before and after, each archive growing evenly), FSYNCS fsync calls.
floor() {  # BEFORE_DIR AFTER_DIR PACKAGE_MANIFEST FSYNCS_PER_ADD
  python3 - "$@" "$work" <<'PY'
import os, subprocess, sys, time
before, after, manifest, per_add, work = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
order = [line.split("|")[1].strip() for line in open(manifest) if "|" in line]
adds = {}
for a in order:
    adds[a] = adds.get(a, 0) + 1
sizes, seen = [], {}
for a in order:
    s0 = os.path.getsize(os.path.join(before, a)) if os.path.exists(os.path.join(before, a)) else 0
    s1 = os.path.getsize(os.path.join(after, a))
    seen[a] = seen.get(a, 0) + 1
    sizes.append(s0 + (s1 - s0) * seen[a] // adds[a])
total = sum(sizes)
src = os.path.join(work, "floor.src")
with open(src, "wb") as f:
    f.write(os.urandom(max(sizes)))
dst = os.path.join(work, "floor.dst")
# One process: copy the bytes, fsync the file, and the directory the rest.
t = time.perf_counter()
d = os.open(work, os.O_RDONLY)
for s in sizes:
    i = os.open(src, os.O_RDONLY)
    o = os.open(dst, os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
    left = s
    while left > 0:
        left -= os.copy_file_range(i, o, left)
    os.fsync(o)
    os.close(o)
    os.close(i)
    for _ in range(per_add - 1):
        os.fsync(d)
os.close(d)
one = time.perf_counter() - t
# Shell: per add, cp of a file of that archive's mean rewrite size, then
# sync of the copy (and of the folder for the other fsync calls).
chunks = os.path.join(work, "chunks")
os.makedirs(chunks, exist_ok=True)
mean = {}
for a, size in zip(order, sizes):
    mean.setdefault(a, []).append(size)
for a, v in mean.items():
    with open(os.path.join(chunks, a), "wb") as f:
        f.write(os.urandom(sum(v) // len(v)))
script = ["cp %s %s && sync %s%s" % (os.path.join(chunks, a), dst, dst, (" " + work) * (per_add - 1))
          for a in order]
with open(os.path.join(chunks, "floor.sh"), "w") as f:
    f.write("set -e\n" + "\n".join(script) + "\n")
t = time.perf_counter()
subprocess.run(["bash", os.path.join(chunks, "floor.sh")], check=True)
shell = time.perf_counter() - t
print("%d %d %.3f %.3f" % (len(sizes), total, one, shell))
PY
}

fsyncs_per_add() {  # N: fsync calls of one run / adds, by strace when it is there
  local tracer
  tracer=$(command -v strace) || { echo 2; return; }
  rm -rf "$work/drive-strace"
  mkdir -p "$work/drive-strace/RUN"
  cp -r "$work/small" "$work/drive-strace/ZAMP"
  cp "$work/ZAMP9502.$1" "$work/drive-strace/RUN/ZAMP9502.EXE"
  (cd "$work/drive-strace/RUN" && ZAMP='C:\ZAMP' PATH=/nonexistent "$tracer" -f -c -e trace=fsync,fdatasync -o "$work/strace" \
     "$driver" --root "$work/drive-strace" --keys enter >/dev/null)
  awk -v n="$1" '/fsync|fdatasync/ { calls += $4 } END { printf "%d\n", (calls + n / 2) / n }' "$work/strace"
}

for n in 1000 2000; do
  echo
  echo "== package of $n snippets over 20,000 in 57 archives, $runs runs"
  : >"$work/times"
  for ((r = 1; r <= runs; r++)); do
    run_once "$work/big" "$n" "$work/timing.$n" >>"$work/times"
  done
  t=$(cut -d' ' -f1 "$work/times" | median)
  m=$(cut -d' ' -f2 "$work/times" | median)
  [ "$n" = 1000 ] && m1000=$m
  echo "whole run: median ${t} s (runs: $(cut -d' ' -f1 "$work/times" | xargs)), peak memory ${m} KB"
  per=$(fsyncs_per_add "$n")
  read -r adds bytes one shell < <(floor "$work/big" "$work/drive/ZAMP" "$work/pkg/package$n.manifest" "$per")
  echo "rewritten: $adds adds, $bytes bytes, $per fsync calls per add"
  echo "floor, one process (copy_file_range + fsync): ${one} s; ratio run/floor $(echo "$t $one" | awk '{ printf "%.2f", $1 / $2 }')"
  echo "floor, cp and sync processes: ${shell} s; ratio run/floor $(echo "$t $shell" | awk '{ printf "%.2f", $1 / $2 }')"
  # Time per add against the size of the archive it went into (the last run).
  python3 - "$work/timing.$n" "$work/pkg/package$n.manifest" "$work/big" "$work/drive/ZAMP" <<'PY'
import os, sys
timing = [int(l.split()[1]) for l in open(sys.argv[1])]
order = [l.split("|")[1].strip() for l in open(sys.argv[2]) if "|" in l]
before, after = sys.argv[3], sys.argv[4]
buckets = {}
for k, (a, us) in enumerate(zip(order, timing)):
    if k == 0:
        continue  # the first includes the obsolete removal
    size = os.path.getsize(os.path.join(before, a))
    b = size // 250000
    buckets.setdefault(b, []).append((us, size))
print("per added snippet, by the archive's size:")
for b in sorted(buckets):
    v = buckets[b]
    us = sorted(x for x, _ in v)[len(v) // 2]
    mb = sum(s for _, s in v) / len(v) / 1e6
    print("  archives of %4.2f MB: median %6.2f ms per snippet, %5.2f ms per MB (%d snippets)" % (mb, us / 1000, us / 1000 / mb, len(v)))
PY
done

echo
echo "== memory against the collection's size (package of 1000)"
small=$(run_once "$work/small" 1000 "$work/timing.small")
echo "collection of 2,000 snippets: $(echo "$small" | cut -d' ' -f2) KB peak; of 20,000: $m1000 KB peak"
