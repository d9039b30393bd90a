#!/usr/bin/env bash
# Builds viewer_diag and measures the file viewer through a pty
# (bench/viewer_bench.py): bytes per line and per page down beside less on
# the same file, wake-ups while waiting for a key, and a search for a word
# that is not in a 64 MB file beside grep -c. SEARCH_MB sets the file size.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target viewer_diag >/dev/null
/usr/bin/python3 bench/viewer_bench.py "$build/tools/viewer_diag" "${SEARCH_MB:-64}"
