#!/usr/bin/env bash
# Opening (indexing) generated CR LF text files of 64 MB and 512 MB with the
# paged text file (8192-byte blocks), beside `wc -l` on the same file: both
# timed as whole processes from the page cache, median of several runs,
# with the ratio; the opener's peak memory and index size; and the time of a
# random jump to a line and of a next-line move.
#
# Usage: scripts/bench-viewer-index.sh [build-dir] [runs]   (default: build-bench, 7)
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-bench}"
runs="${2:-7}"

cmake -S "$here" -B "$build" -G Ninja -DZAMP_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target viewer_index_bench >/dev/null
bench="$build/bench/viewer_index_bench"

work="$(mktemp -d "${TMPDIR:-/tmp}/zamp-viewer-index-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Milliseconds of one run of the command, its output discarded.
time_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for mb in 64 512; do
  file="$work/text-$mb.txt"
  "$bench" generate "$file" "$mb"
  cat "$file" >/dev/null  # both sides read from the page cache
  echo "== $mb MB: $(stat -c %s "$file") bytes"
  echo "wc -l:  $(wc -l <"$file") lines"
  echo "opener: $("$bench" index "$file")"
  ours=()
  theirs=()
  for ((i = 0; i < runs; i++)); do  # interleaved, so both sides see the same machine
    theirs+=("$(time_ms wc -l "$file")")
    ours+=("$(time_ms "$bench" index "$file")")
  done
  w=$(printf '%s\n' "${theirs[@]}" | median)
  o=$(printf '%s\n' "${ours[@]}" | median)
  awk -v o="$o" -v w="$w" -v n="$runs" \
    'BEGIN { printf "open (index): %.1f ms   wc -l: %.1f ms   ratio %.2f   (medians of %d runs)\n", o / 1000, w / 1000, o / w, n }'
  /usr/bin/time -f "peak memory of the opener: %M KiB" "$bench" index "$file" 2>&1 >/dev/null
  echo "$("$bench" jump "$file" 20000)"
  rm -f "$file"
done
