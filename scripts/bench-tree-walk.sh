#!/usr/bin/env bash
# The bare directory-tree walk of LocateFile over a generated tree of 20,000
# directories mapped as drive C:, beside `find DIR -xdev -type d` on the same
# tree: both whole processes, timed alike (medians), with their peak memory.
# The measuring is scripts/bench-locate.sh's; this prints its walk row alone.
#
# Usage: scripts/bench-tree-walk.sh [build-dir]   (see scripts/bench-locate.sh)
set -euo pipefail
exec "$(dirname "$0")/bench-locate.sh" --walk "$@"
