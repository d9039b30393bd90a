#!/usr/bin/env bash
# The whole update run, the real program in an 80x25 pseudo-terminal (Enter
# at the path question, until the viewer shows NEWFOR.311), beside the floor
# of the I/O its rewrites must do: one process that, for each add of the
# run, copies a new file of the archive's size at that add (copy_file_range),
# fsyncs it, renames it over the archive and fsyncs the folder. Run and floor
# are measured in pairs, in alternating order, after a warm-up of each;
# medians, min and max, the ratio, and the run's peak memory. Each run
# starts on a copy of the collection left alone for two seconds, as a
# collection is that nobody has just changed.
#
#   scripts/bench-update.sh [--quick] [build-dir] [runs]
#
# Collections of 5,000, 20,000 and 80,000 snippets of about 3 KB in the 57
# category archives, with packages of 1,000 new snippets (and 100 and 5,000
# on 20,000), and 50 small archives of 40 snippets with 1,000 new. --quick
# runs 100 new on 5,000 and on the small archives, once each, for trying.
# The work folder is $BENCH_DIR (default /var/tmp), removed at the end
# unless KEEP_WORK is set. The full set takes several minutes and about
# 2 GB of disk.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=()
if [ "${1:-}" = "--quick" ]; then
  quick=(--quick)
  shift
fi
build=$(realpath -m "${1:-$root/build-bench}")
runs=()
[ -n "${2:-}" ] && runs=(--runs "$2")
bash "$root/scripts/setup.sh"
# A build folder given is only built in; a new one is made for Release.
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target zamp9502 zmp >/dev/null

work=$(mktemp -d "${BENCH_DIR:-/var/tmp}/zamp-bench-XXXXXX")
[ -n "${KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
echo "work folder $work ($(df -h --output=source,fstype "$work" | tail -1 | xargs)); load $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
python3 "$root/bench/update_bench.py" "$build/src/update/zamp9502" "$build/tools/zmp" "$work" \
  "${quick[@]}" "${runs[@]}"
