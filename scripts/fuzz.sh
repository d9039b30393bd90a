#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehavior-
# Sanitizer, libFuzzer) and runs them for SECONDS in all (default 60): the
# targets share the time, two at a time where there are two processors.
# Quiet on success; exits non-zero on a build failure or a finding (the input
# is kept in build-fuzz/findings/, the log in build-fuzz/fuzz-TARGET.log).
#
# Targets: the archive reader and writer, the collection search, the terminal
# key decoder, the text
# device, the paged text file with the viewer's search, the file viewer (its
# line forms, searches and the ANSI play), KORVEL.INI, the program file with
# its appended package. Each grows its corpus in
# build-fuzz/corpus-TARGET, starting from the seeds in fuzz/seeds/TARGET (the
# archives of tests/archive/data for the archive targets).
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]    e.g. scripts/fuzz.sh 1800 settings_fuzz
#   FUZZ_JOBS=4 scripts/fuzz.sh 1800 key_decoder_fuzz text_device_fuzz ...   (four side by side)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds="${1:-60}"
shift || true
dir="$root/build-fuzz"
all=(archive_fuzz archive_write_fuzz collection_search_fuzz key_decoder_fuzz text_device_fuzz paged_text_file_fuzz file_viewer_fuzz settings_fuzz
     package_image_fuzz)
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=("${all[@]}")
mkdir -p "$dir/findings"
# The targets make their drive folders here; libFuzzer's exit skips their own clean-up.
work="$dir/tmp.$$"
rm -rf "$work" && mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
if ! CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DZAMP_FUZZ=ON -DZAMP_TESTS=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
      >"$dir/configure.log" 2>&1; then
  cat "$dir/configure.log" >&2
  exit 1
fi
if ! cmake --build "$dir" --target "${targets[@]}" -j "$(nproc 2>/dev/null || echo 2)" >"$dir/build.log" 2>&1; then
  cat "$dir/build.log" >&2
  exit 1
fi

# Per target: seed folders, dictionary, largest input.
seeds_of() {
  case "$1" in
    archive_fuzz | archive_write_fuzz | collection_search_fuzz) echo "$root/tests/archive/data" ;;
    *) echo "$root/fuzz/seeds/${1%_fuzz}" ;;
  esac
}
dict_of() {
  case "$1" in
    key_decoder_fuzz) echo "$root/fuzz/keys.dict" ;;
    text_device_fuzz) echo "$root/fuzz/ansi.dict" ;;
    settings_fuzz) echo "$root/fuzz/ini.dict" ;;
  esac
}
max_len_of() {
  case "$1" in
    key_decoder_fuzz) echo 512 ;;
    text_device_fuzz | settings_fuzz) echo 2048 ;;
    *) echo 16384 ;;
  esac
}
corpus_of() {
  case "$1" in  # the archive targets keep the corpus folders they always had
    archive_fuzz) echo "$dir/corpus" ;;
    archive_write_fuzz) echo "$dir/corpus-write" ;;
    *) echo "$dir/corpus-${1%_fuzz}" ;;
  esac
}

# run TARGET SECONDS: true when the run ended without a finding.
run() {
  local target=$1 time=$2 corpus seeds dict log
  corpus=$(corpus_of "$target")
  seeds=$(seeds_of "$target")
  dict=$(dict_of "$target")
  log="$dir/fuzz-${target%_fuzz}.log"
  mkdir -p "$corpus"
  local args=(-max_total_time="$time" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len_of "$target")"
              -artifact_prefix="$dir/findings/$target-" -print_final_stats=1)
  [ -n "$dict" ] && args+=(-dict="$dict")
  # Absolute paths: some targets change the working directory to their drive.
  if ! TMPDIR="$work" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
       "$dir/fuzz/$target" "${args[@]}" "$corpus" $([ -d "$seeds" ] && echo "$seeds") >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "fuzz: finding in $target, see $log and $dir/findings/" >&2
    return 1
  fi
}

# The time is shared: the targets run in `slots` queues side by side (two,
# or FUZZ_JOBS, at most one per processor and one per target), each queue
# its targets one after the other.
cpus=$(nproc 2>/dev/null || echo 1)
slots=${FUZZ_JOBS:-2}
[ "$slots" -le "$cpus" ] || slots=$cpus
[ "$slots" -le "${#targets[@]}" ] || slots=${#targets[@]}
[ "$slots" -ge 1 ] || slots=1
per_queue=$(( (${#targets[@]} + slots - 1) / slots ))
each=$(( seconds / per_queue ))
[ "$each" -ge 1 ] || each=1

pids=()
for ((q = 0; q < slots; ++q)); do
  (
    for ((i = q; i < ${#targets[@]}; i += slots)); do
      run "${targets[$i]}" "$each" || exit 1
    done
  ) &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
exit "$status"
