#!/usr/bin/env bash
# Builds everything, lays the demo out in a fresh scratch folder and starts
# the update there in this terminal:
#
#   <scratch>/ZAMP9502.EXE   the update program with the demo package appended
#   <scratch>/NEWFOR.311     what is new, shown at the end
#   <scratch>/ZAMP/          the demo collection (the ZAMP variable names it,
#                            so the path question offers it)
#
# The scratch folder stays, so the result can be looked at afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target zamp9502 zmp zamp_demo_program

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zamp-demo-XXXXXX")
cp build/demo/ZAMP9502.EXE "$scratch/ZAMP9502.EXE"
# DOS text: CR LF line ends.
sed 's/$/\r/' demo/NEWFOR.311 > "$scratch/NEWFOR.311"
bash demo/make-collection.sh "$root/build/tools/zmp" "$scratch/ZAMP"

echo "Demo folder: $scratch"
echo "Before the update:"
(cd "$scratch/ZAMP" && ls)
sleep 1
status=0
(cd "$scratch" && ZAMP="$scratch/ZAMP" ./ZAMP9502.EXE) || status=$?
echo "The update ended with exit code $status. The collection now:"
for archive in "$scratch"/ZAMP/*; do
  summary=$("$root/build/tools/zmp" l "$archive" 2>/dev/null | grep -E '^(Title|Members):' | tr '\n' ' ' || true)
  printf '  %-13s %s\n' "$(basename "$archive")" "${summary:-(not an archive)}"
done
echo "Demo folder: $scratch (zmp is build/tools/zmp: zmp l, zmp p ARCHIVE)"
echo "Browse it: ZAMP=$scratch/ZAMP build/src/browser/korvel"
