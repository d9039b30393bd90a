#!/usr/bin/env bash
# Decoding speed as a user meets it: `zmp p` of an archive holding 1 MiB and
# 8 MiB of source-like text, beside lhasa's `lha pq` of the same packed
# stream as an "-lh1-" archive. Both are timed the same way: whole
# processes, output to /dev/null, warm cache, RUNS paired runs in
# alternating order, medians; the ratio is ours / lhasa's. Then the share of
# CRC-16 in `zmp p` (with perf, when installed) and the codec's own speed
# in process (Google Benchmark, encode and decode, text and random bytes).
#
# Usage: scripts/bench-codec.sh [BUILD_DIR]
#   BUILD_DIR: a build folder configured with -DZAMP_BENCH=ON (best a
#   Release one); it is only built in, never reconfigured. Without it the
#   script configures and builds its own folder, build-bench-codec.
# RUNS (default 9) sets the number of paired runs.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
runs="${RUNS:-9}"
command -v lha >/dev/null || { echo "lha (lhasa) not installed: no comparison" >&2; exit 1; }

if [[ $# -ge 1 ]]; then
  [[ -f "$1/CMakeCache.txt" ]] || { echo "$1 is not a configured build folder" >&2; exit 1; }
  build="$(cd "$1" && pwd)"
else
  build="$here/build-bench-codec"
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAMP_BENCH=ON -DZAMP_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target zmp codec_bench -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
zmp="$build/tools/zmp"
bench="$build/bench/codec_bench"

# The samples lie in the build folder: names are looked up case-insensitively,
# so a crowded folder on the way (a shared /tmp) would be timed as well.
work="$(mktemp -d "$build/codec-samples-XXXXXX")"
trap 'rm -rf "$work"' EXIT
for sample in T1:1048576 T8:8388608; do
  name="${sample%%:*}"
  "$bench" --write-sample "$work" "$name" "${sample##*:}"
  (cd "$work" && "$zmp" a "$name.ZMP" "$name.TXT" >/dev/null)
  # Both decoders must give the text back before their times mean anything.
  "$zmp" p "$work/$name.ZMP" | cmp -s - "$work/$name.TXT" || { echo "zmp p differs on $name" >&2; exit 1; }
  lha pq "$work/$name.LZH" | cmp -s - "$work/$name.TXT" || { echo "lha pq differs on $name" >&2; exit 1; }
done

echo "== zmp p vs lha pq (whole processes, $runs paired runs, medians)"
python3 - "$zmp" "$work" "$runs" <<'PY'
import statistics, subprocess, sys, time
zmp, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])

def once(args):
    start = time.perf_counter()
    subprocess.run(args, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start

print(f"{'text':6} {'zmp p ms':>9} {'lha pq ms':>10} {'ratio':>6}")
for name, label in (("T1", "1 MiB"), ("T8", "8 MiB")):
    ours_cmd = [zmp, "p", f"{work}/{name}.ZMP"]
    lhasa_cmd = ["lha", "pq", f"{work}/{name}.LZH"]
    once(ours_cmd), once(lhasa_cmd)  # warm the cache and the binaries
    ours, lhasa = [], []
    for i in range(runs):
        pair = [(ours, ours_cmd), (lhasa, lhasa_cmd)]
        for times, cmd in (pair if i % 2 == 0 else pair[::-1]):
            times.append(once(cmd))
    a, b = statistics.median(ours), statistics.median(lhasa)
    print(f"{label:6} {a * 1000:9.1f} {b * 1000:10.1f} {a / b:6.2f}")
PY

if command -v perf >/dev/null && perf record -q -o "$work/perf.data" -F 5000 -- \
     "$zmp" p "$work/T8.ZMP" >/dev/null 2>"$work/perf.log"; then
  share=$(perf report -q -i "$work/perf.data" --no-children --sort symbol --stdio 2>/dev/null |
          awk '/Crc16Update/ { print $1; exit }')
  echo "== CRC-16 share of zmp p (8 MiB, perf): ${share:-under the report threshold}"
fi

echo "== codec in process (Google Benchmark, 1 MB, medians of 3)"
"$bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
  awk '/_median/ { print }'
