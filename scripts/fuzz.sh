#!/usr/bin/env bash
# Builds the archive fuzz target with clang and runs it for SECONDS (default 60).
# Quiet on success; exits non-zero on a build failure or a finding (the
# crashing input is kept in build-fuzz/findings/).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
dir=build-fuzz
log="$dir/fuzz.log"
mkdir -p "$dir/corpus" "$dir/findings"

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
if ! CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DZAMP_FUZZ=ON -DZAMP_TESTS=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
      >"$dir/configure.log" 2>&1; then
  cat "$dir/configure.log" >&2
  exit 1
fi
if ! cmake --build "$dir" --target archive_fuzz -j "$(nproc 2>/dev/null || echo 2)" >"$dir/build.log" 2>&1; then
  cat "$dir/build.log" >&2
  exit 1
fi

# Seeds: the small archives kept with the tests.
seeds=()
[ -d tests/archive/data ] && seeds+=(tests/archive/data)

if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
     "$dir/fuzz/archive_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
     -max_len=16384 -artifact_prefix="$dir/findings/" -print_final_stats=1 \
     "$dir/corpus" "${seeds[@]}" >"$log" 2>&1; then
  tail -n 60 "$log" >&2
  echo "fuzz: finding, see $log and $dir/findings/" >&2
  exit 1
fi
exit 0
