#!/usr/bin/env bash
# ZAMP9502.EXE --collection DIR in a real terminal (tmux, 80x25): the path
# question is not asked (no key is sent before the viewer shows), the merge
# runs with "ZAMP Path :" naming DIR, NEWFOR.311 shows, Esc ends with 0 and
# the terminal as it was. Then --collection with a name that is no
# directory: straight to the viewer, the collection untouched.
#
#   collection_option.sh PATH/TO/ZAMP9502.EXE PATH/TO/zmp DEMO_DIR
set -euo pipefail

exe=$(realpath "$1")
zmp=$(realpath "$2")
demo=$(realpath "$3")
session=given
wait_limit=10
source "$(dirname "$0")/../../tmux_session.sh"
source "$(dirname "$0")/demo_layout.sh"

lay_out_demo "$work"
mv "$work/ZAMP" "$work/snippets.v3"

# One run in session $session with the arguments given.
start() { run_in_pane "$session" "$work/RUN" "ZAMP=/nonexistent ./ZAMP9502.EXE $*"; }

# ZAMP names no folder (so nothing else could be offered) and no key is sent
# before the viewer: the question never came.
start --collection ../snippets.v3
wait_for "VIEW : NEWFOR.311"
t send-keys -t "$session" Escape
ended "$session" 0 "after Esc"
[ "$("$zmp" l "$work/snippets.v3/SORTING.ZMP" | grep -c '^[0-9][0-9][0-9][0-9]\.PAS')" = 4 ] ||
  fail "the merge did not run on the given collection"
"$zmp" l "$work/snippets.v3/CRC.ZMP" | grep -q AFACF224 && fail "the obsolete CRC snippet is still there"
[ ! -e "$work/RUN/ZAMP9502.DDD" ] || fail "the extracted package is still there"

cp -a "$work/snippets.v3" "$work/after"
session=nowhere
start --collection ../no-such-folder
wait_for "VIEW : NEWFOR.311"
t send-keys -t "$session" Escape
ended "$session" 0 "after Esc"
[ ! -e "$work/no-such-folder" ] || fail "the folder was made"
diff -r "$work/after" "$work/snippets.v3" >/dev/null || fail "the collection changed"
[ ! -e "$work/RUN/ZAMP9502.DDD" ] || fail "the extracted package is still there"
echo "OK"
