#!/usr/bin/env bash
# Builds screen_diag and measures the screen layer through a pty
# (bench/screen_bytes.py): bytes per redraw, row change and scroll, compared
# with less; processor time while waiting for a key; explode window times.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target screen_diag >/dev/null
/usr/bin/python3 bench/screen_bytes.py "$build/tools/screen_diag"
