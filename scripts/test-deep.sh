#!/usr/bin/env bash
# Builds and tests a clone of this repository's committed HEAD in a folder
# more than 150 characters deep, as a checkout in a deep home or project
# folder would be: the build packs the demo program and the tests run the
# programs from there, all far past the 79 characters of a DOS path.
#
#   scripts/test-deep.sh [--full]
#
# Without --full: configure, build everything and run every test in the
# clone (JOBS at a time, default: the number of processors). With --full:
# the README's test command, bash scripts/test.sh, in the clone (fuzzing
# included). The clone is removed afterwards unless KEEP=1.
set -euo pipefail
cd "$(dirname "$0")/.."
full=0
[ "${1:-}" = --full ] && full=1
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
top=$(mktemp -d "${TMPDIR:-/tmp}/zamp-deep-XXXXXX")
[ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$top"' EXIT
dir=$top
while [ ${#dir} -lt 150 ]; do dir="$dir/a-rather-deep-project-folder"; done
dir="$dir/zamp"
git clone -q . "$dir"
echo "clone in $dir (${#dir} characters)"
cd "$dir"
if [ "$full" = 1 ]; then
  bash scripts/test.sh
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAMP_WERROR=ON >/dev/null
  cmake --build build -j "$jobs"
  ctest --test-dir build --output-on-failure -j "$jobs"
fi
