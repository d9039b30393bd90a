#!/usr/bin/env bash
# Builds the archive fuzz targets with clang and runs them for SECONDS in all
# (default 60): the read-side target for the first half, the write-side one
# (add, delete, trailer writes) for the rest. Quiet on success; exits non-zero
# on a build failure or a finding (the crashing input is kept in
# build-fuzz/findings/).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
dir=build-fuzz
mkdir -p "$dir/corpus" "$dir/corpus-write" "$dir/findings"
# The targets make their drive folders here; libFuzzer's exit skips their own clean-up.
work="$dir/tmp"
rm -rf "$work" && mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
if ! CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DZAMP_FUZZ=ON -DZAMP_TESTS=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
      >"$dir/configure.log" 2>&1; then
  cat "$dir/configure.log" >&2
  exit 1
fi
if ! cmake --build "$dir" --target archive_fuzz archive_write_fuzz -j "$(nproc 2>/dev/null || echo 2)" >"$dir/build.log" 2>&1; then
  cat "$dir/build.log" >&2
  exit 1
fi

# Seeds: the small archives kept with the tests.
seeds=()
[ -d tests/archive/data ] && seeds+=(tests/archive/data)

# run TARGET CORPUS SECONDS LOG
run() {
  if ! TMPDIR="$work" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
       "$dir/fuzz/$1" -max_total_time="$3" -timeout=10 -rss_limit_mb=1024 \
       -max_len=16384 -artifact_prefix="$dir/findings/" -print_final_stats=1 \
       "$2" "${seeds[@]}" >"$4" 2>&1; then
    tail -n 60 "$4" >&2
    echo "fuzz: finding, see $4 and $dir/findings/" >&2
    exit 1
  fi
}

first=$(( seconds / 2 ))
[ "$first" -ge 1 ] || first=1
second=$(( seconds - first ))
[ "$second" -ge 1 ] || second=1
run archive_fuzz "$dir/corpus" "$first" "$dir/fuzz.log"
run archive_write_fuzz "$dir/corpus-write" "$second" "$dir/fuzz-write.log"
exit 0
