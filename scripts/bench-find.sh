#!/usr/bin/env bash
# zmp find over the update benchmark's collection (57 archives holding
# 20,000 snippets of about 3 KB), beside printing every archive with zmp p
# into grep -ci, which decodes every member once on one processor:
#
#   scripts/bench-find.sh [build-dir] [runs]
#
# Whole processes, the median of RUNS (default 5) runs each, after one
# warm-up run (the collection is in the page cache):
#   --text of an absent word          beside  zmp p of each archive | grep -ci WORD
#   the same on 2 processors and on 1 (taskset), to show the share of threads
#   --key of an absent key, --subject of an absent text (headers only)
# with the ratios and the peak memory of each find.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" 2>/dev/null && pwd || echo "${1:-$root/build}")
runs=${2:-5}
bash "$root/scripts/setup.sh"
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target zmp >/dev/null
zmp=$build/tools/zmp

work=$(mktemp -d "${BENCH_DIR:-/var/tmp}/zamp-bench-XXXXXX")
[ -n "${KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
echo "making the collection (57 archives, 20,000 snippets) in $work ..."
python3 "$root/scripts/bench_collection.py" "$work" "$zmp"
big=$work/big
echo "collection: $(du -sb "$big" | cut -f1) bytes in $(ls "$big" | wc -l) archives; $(nproc) processors"

word=zanzibar   # in no snippet
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# Runs the shell command RUNS times (after a warm-up); prints "SECONDS PEAK_KB",
# the medians. Exit codes 0 and 1 (grep or find with nothing found) pass.
measure() {  # COMMAND
  : >"$work/times"
  for ((r = 0; r <= runs; r++)); do
    /usr/bin/time -f "%e %M" -o "$work/time" bash -c "$1" >/dev/null 2>&1 || true
    [ "$r" = 0 ] || tail -n 1 "$work/time" >>"$work/times"  # after "Command exited with ..."
  done
  echo "$(cut -d' ' -f1 "$work/times" | median) $(cut -d' ' -f2 "$work/times" | median)"
}
# The elapsed time of /usr/bin/time has 10 ms steps; the short runs are
# timed again with the shell's clock.
measure_ms() {  # COMMAND: median milliseconds
  : >"$work/times"
  for ((r = 0; r <= runs; r++)); do
    local t0 t1
    t0=$(date +%s%N)
    bash -c "$1" >/dev/null 2>&1 || true
    t1=$(date +%s%N)
    [ "$r" = 0 ] || echo $(( (t1 - t0) / 1000 )) >>"$work/times"
  done
  awk '{ printf "%.1f\n", $1 / 1000 }' < <(median <"$work/times")
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

ref="for a in '$big'/*.ZMP; do '$zmp' p \"\$a\"; done | grep -ci $word"
[ "$(bash -c "$ref" || true)" = 0 ] || { echo "the word $word is in the collection" >&2; exit 1; }
read -r t_ref m_ref < <(measure "$ref")
ms_ref=$(measure_ms "$ref")
echo
echo "reference: zmp p of every archive | grep -ci $word: median $ms_ref ms (peak ${m_ref} KB)"

row() {  # LABEL COMMAND
  local ms m
  read -r _ m < <(measure "$2")
  ms=$(measure_ms "$2")
  printf '%-44s median %8s ms  ratio %s  peak %s KB\n' "$1" "$ms" "$(ratio "$ms" "$ms_ref")" "$m"
}
row "zmp find --text $word" "'$zmp' find '$big' --text $word"
row "zmp find --text $word, 2 processors" "taskset -c 0,1 '$zmp' find '$big' --text $word"
row "zmp find --text $word, 1 processor" "taskset -c 0 '$zmp' find '$big' --text $word"
row "zmp find --key 0BADF00D" "'$zmp' find '$big' --key 0BADF00D"
row "zmp find --subject $word" "'$zmp' find '$big' --subject $word"
