#!/usr/bin/env bash
# LZHUF encode and decode speed (Google Benchmark), and lhasa's "lha p" of
# the same packed members as "-lh1-", in one run; prints both decode figures
# and their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-bench
reps="${REPS:-10}"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAMP_BENCH=ON -DZAMP_TESTS=OFF >/dev/null
cmake --build "$dir" --target codec_bench -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
bin="$dir/bench/codec_bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
       --benchmark_out="$work/bench.json" --benchmark_out_format=json
"$bin" --write-lzh "$work"
command -v lha >/dev/null || { echo "lha (lhasa) not installed: no comparison" >&2; exit 1; }

python3 - "$work" "$reps" <<'PY'
import json, subprocess, sys, time
work, reps = sys.argv[1], int(sys.argv[2])
bench = json.load(open(f"{work}/bench.json"))
ours = {}
for b in bench["benchmarks"]:
    if b.get("aggregate_name") == "median":
        ours[b["run_name"]] = b["bytes_per_second"] / 1e6
size = 1 << 20
print()
print(f"{'data':8} {'encode MB/s':>12} {'decode MB/s':>12} {'lhasa MB/s':>11} {'decode/lhasa':>13}")
for name in ("text", "random"):
    enc = [v for k, v in ours.items() if k.startswith(f"Encode/{name}")]
    dec = [v for k, v in ours.items() if k.startswith(f"Decode/{name}")]
    if not enc or not dec:
        sys.exit(f"benchmark figures for {name} missing: {sorted(ours)}")
    enc, dec = enc[0], dec[0]
    best = float("inf")
    for _ in range(reps):
        start = time.perf_counter()
        out = subprocess.run(["lha", "pq", f"{work}/{name}.lzh"], stdout=subprocess.PIPE, check=True).stdout
        best = min(best, time.perf_counter() - start)
        if len(out) != size:
            sys.exit(f"lhasa gave {len(out)} bytes for {name}")
    lhasa = size / best / 1e6
    print(f"{name:8} {enc:12.1f} {dec:12.1f} {lhasa:11.1f} {dec / lhasa:13.2f}")
PY
