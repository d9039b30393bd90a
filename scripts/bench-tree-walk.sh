#!/usr/bin/env bash
# Times the directory-tree walk of LocateFile over a generated tree of 20,000
# directories (8 x 49 x 50) mapped as drive C:, with its peak memory, and
# `find DIR -type d | wc -l` on the same tree for comparison.
#
# Usage: scripts/bench-tree-walk.sh [build-dir]   (default: build-bench)
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-bench}"

cmake -S "$here" -B "$build" -G Ninja -DZAMP_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target tree_walk_bench >/dev/null

tree="$(mktemp -d /tmp/zamp-tree-XXXXXX)"
trap 'rm -rf "$tree"' EXIT
(cd "$tree" && mkdir -p d{0..7}/d{0..48}/d{0..49})
echo "tree: $tree, $(find "$tree" -mindepth 1 -type d | wc -l) directories below its root"

echo "== tree walk (DirectoryTree: TreeReset, TreeFirst, TreeNext)"
ZAMP_BENCH_TREE="$tree" /usr/bin/time -v "$build/bench/tree_walk_bench" \
  --benchmark_min_time=2 2>"$tree.time" || { cat "$tree.time"; exit 1; }
grep -E "Maximum resident set size|Elapsed \(wall clock\)" "$tree.time"
rm -f "$tree.time"

echo "== find $tree -type d | wc -l"
find "$tree" -type d | wc -l >/dev/null  # warm the cache as the walk did
start=$(date +%s.%N)
count=$(find "$tree" -type d | wc -l)
end=$(date +%s.%N)
awk -v c="$count" -v s="$start" -v e="$end" \
  'BEGIN { t = e - s; printf "find: %d directories in %.1f ms (%.0f directories/s)\n", c, t * 1000, c / t }'
