# Sourced by the benchmark scripts: sets `build` to the build folder to use.
#   bench_build_folder DEFAULT_NAME [BUILD_DIR]
# A given BUILD_DIR must be a configured build folder and is never
# reconfigured (only built in). Without it the folder DEFAULT_NAME beside the
# sources is configured for a release build without tests.
bench_build_folder() {
  local default_name="$1"
  shift
  local here
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  if [[ $# -ge 1 ]]; then
    build="$1"
    [[ -f "$build/CMakeCache.txt" ]] || { echo "$build is not a configured build folder" >&2; exit 1; }
  else
    build="$here/$default_name"
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAMP_TESTS=OFF >/dev/null
  fi
}
