#!/usr/bin/env bash
# korvel in a real terminal (tmux, 80x25) on the demo collection: the
# category list, an archive's members, a snippet in the viewer, Esc back to
# the same bar, Esc twice to the shell. The terminal must be as it was
# (stty -g before and after), KORVEL.INI written beside the program, and the
# collection unchanged.
#
#   browse_demo.sh PATH/TO/korvel PATH/TO/zmp DEMO_DIR
set -euo pipefail

korvel=$(realpath "$1")
zmp=$(realpath "$2")
demo=$(realpath "$3")
session=browse
wait_limit=10
source "$(dirname "$0")/../../tmux_session.sh"

mkdir -p "$work/bin" "$work/home"
cp "$korvel" "$work/bin/korvel"
bash "$demo/make-collection.sh" "$zmp" "$work/ZAMP" >/dev/null
cp -r "$work/ZAMP" "$work/ZAMP.before"

run_in_pane browse "$work" "HOME=\"$work/home\" ZAMP=\"$work/ZAMP\" \"$work/bin/korvel\""

wait_for "KORVEL - ZAMP Collection Browser"
wait_for "16/32 BIT CRC ROUTINES"
pane | grep -qF "(not a snippet archive)" || fail "MISC.ZMP is not shown as no archive"
t send-keys -t browse Enter
wait_for "CRC.ZMP : 16/32 BIT CRC ROUTINES"
t send-keys -t browse Down
sleep 0.3
before_view=$(pane)
t send-keys -t browse Enter
wait_for "VIEW : "
t send-keys -t browse Escape
wait_for "CRC.ZMP : 16/32 BIT CRC ROUTINES"
sleep 0.3
[ "$(pane)" = "$before_view" ] || fail "the list did not come back as it was left"
t send-keys -t browse Escape
wait_for "Esc Quit"
t send-keys -t browse Escape
ended browse 0 "after Esc"
grep -q "^ZAMPDIR=" "$work/bin/KORVEL.INI" || fail "KORVEL.INI was not written beside the program"
diff -r "$work/ZAMP.before" "$work/ZAMP" >/dev/null || fail "the collection was changed"
echo "OK"
