#!/usr/bin/env bash
# Builds viewer_diag and measures the file viewer through a pty
# (bench/viewer_bench.py): bytes per line and per page down beside less on
# the same file, wake-ups while waiting for a key, and a search for a word
# that is not in a 64 MB file beside grep -c. SEARCH_MB sets the file size.
#
# Usage: scripts/bench-viewer.sh [BUILD_DIR]
#   BUILD_DIR: a configured build folder; viewer_diag is built in it, the
#   folder is never reconfigured. Without it the script configures and
#   builds its own folder, build-bench-viewer.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
[[ -x /usr/bin/less ]] || { echo "less is not installed: no comparison" >&2; exit 1; }

# shellcheck source=scripts/bench-build.sh
source "$here/scripts/bench-build.sh"
bench_build_folder build-bench-viewer "$@"
cmake --build "$build" --target viewer_diag >/dev/null
/usr/bin/python3 "$here/bench/viewer_bench.py" "$build/tools/viewer_diag" "${SEARCH_MB:-64}"
