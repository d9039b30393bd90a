#!/usr/bin/env bash
# Installs what the build, the tests, the benchmarks, the fuzz targets and the
# Debian package need, from Debian's packages, when something is missing.
# Does nothing when all is there.
set -euo pipefail

need=()
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

have_cmd cmake        || need+=(cmake)
have_cmd g++          || need+=(g++)
have_cmd ninja        || need+=(ninja-build)
have_cmd tmux         || need+=(tmux)
have_cmd strace       || need+=(strace)
have_cmd lha          || need+=(lhasa)
have_cmd clang++      || need+=(clang)
have_pkg libgtest-dev     || need+=(libgtest-dev)
have_pkg libgmock-dev     || need+=(libgmock-dev)
have_pkg libbenchmark-dev || need+=(libbenchmark-dev)
have_pkg libncurses-dev   || need+=(libncurses-dev)
have_pkg python3-pyte     || need+=(python3-pyte)
have_pkg libclang-rt-dev  || need+=(libclang-rt-dev)
[ -x /usr/bin/python3 ]   || need+=(python3)
# The manual pages (groff renders them, man shows them) and the Debian
# package (dpkg-shlibdeps and file compute its dependencies; lintian checks it).
have_cmd groff          || need+=(groff-base)
have_cmd man            || need+=(man-db)
have_cmd dpkg-shlibdeps || need+=(dpkg-dev)
have_cmd file           || need+=(file)
have_cmd readelf        || need+=(binutils)
have_cmd lintian        || need+=(lintian)
[ -x /usr/bin/time ]      || need+=(time)

if [ ${#need[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${need[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
