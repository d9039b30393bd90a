#!/usr/bin/env bash
# Builds the program and runs it on the bundled demo package.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)"
if [ ! -x build/src/update/zamp9502 ]; then
  echo "The update program itself is not built yet; the libraries and tools are in build/." >&2
  exit 0
fi
exec bash scripts/run-demo.sh
