#!/usr/bin/env bash
# The screen layer beside less, both through an 80x25 pty and measured the
# same way (bench/screen_bytes.py): bytes for a full page, a one-row change
# and one-line scrolls, wake-ups while waiting for a key (voluntary context
# switches from /proc over WAIT_S seconds), with medians of RUNS whole
# sessions and the ratios ours / less.
#
# Usage: scripts/bench-screen.sh [BUILD_DIR]
#   BUILD_DIR: a configured build folder; screen_diag is built in it, the
#   folder is never reconfigured. Without it the script configures and
#   builds its own folder, build-bench-screen.
# RUNS (default 3) and WAIT_S (default 10) set the runs and the wait.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
[[ -x /usr/bin/less ]] || { echo "less is not installed: no comparison" >&2; exit 1; }

# shellcheck source=scripts/bench-build.sh
source "$here/scripts/bench-build.sh"
bench_build_folder build-bench-screen "$@"
cmake --build "$build" --target screen_diag >/dev/null
/usr/bin/python3 "$here/bench/screen_bytes.py" "$build/tools/screen_diag" "${RUNS:-3}" "${WAIT_S:-10}"
