#!/usr/bin/env bash
# zmp v in a real terminal: tmux with a private socket, escape-time 0 and an
# 80x25 pane runs zmp v on a generated 5 MB text file; keys go in with
# send-keys, the pane is read back with capture-pane.
#
#   zmp_view.sh PATH/TO/zmp
#
# End shows the last page, Home the first again, F finds a word near the
# end, and Esc ends with exit code 0: the terminal must be back on its normal
# screen with its settings as before.
set -euo pipefail

zmp=$(realpath "$1")
session=view
wait_limit=10
source "$(dirname "$0")/../../tmux_session.sh"

# 65,536 lines of 80 bytes with CR LF (5 MB); line 65,000 holds the word.
awk 'BEGIN {
  for (n = 1; n <= 65536; n++) {
    if (n == 65000) printf "%-78s\r\n", "the Needle on line 65000";
    else printf "%-78s\r\n", sprintf("line %d of the five megabyte text", n);
  }
}' >"$work/big.txt"
[[ $(stat -c %s "$work/big.txt") -eq 5242880 ]] || { echo "FAIL: the text is not 5 MB"; exit 1; }

t new-session -d -s view -x 80 -y 25 \
  "cd '$work'; stty -g >'$work/before'; '$zmp' v big.txt; echo \"zmp ended \$?\";
   stty -g >'$work/after'; sleep 60"

wait_for " VIEW : big.txt"
wait_for "Line : 1 "
pane | sed -n 2p | grep -qF "line 1 of the five megabyte text" || fail "the first page does not start at line 1"

t send-keys -t view End
wait_for "Line : 65514 "
pane | sed -n 24p | grep -qF "line 65536 of the five megabyte text" || fail "End does not show the last line at the bottom"

t send-keys -t view Home
wait_for "Line : 1 "
t send-keys -t view F
wait_for "Search for:"
t send-keys -t view -l "needle"
t send-keys -t view Enter
wait_for "Line : 65000 "
pane | sed -n 2p | grep -qF "the Needle on line 65000" || fail "the found line is not on top"

t send-keys -t view Escape
wait_for "zmp ended 0"
if pane | grep -qF "VIEW : "; then fail "the terminal still shows the viewer"; fi
cmp -s "$work/before" "$work/after" || fail "terminal settings differ after zmp v"
echo "PASS"
