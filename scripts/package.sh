#!/usr/bin/env bash
# Builds the Debian package: a release build without the tests in
# build-package/ (or the folder given), then CPack's DEB generator. Prints the
# package's path: build-package/zamp_VERSION-REVISION_ARCH.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${1:-build-package}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
if ! (cd "$build" && cpack) >"$build/cpack.log" 2>&1; then
  cat "$build/cpack.log" >&2
  exit 1
fi
sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' "$build/cpack.log"
