#!/usr/bin/env bash
# The file viewer in a real terminal: tmux with a private socket, escape-time
# 0 and an 80x25 pane runs viewer_diag on a generated text file; keys go in
# with send-keys, the pane is read back with capture-pane.
#
#   view_file.sh PATH/TO/viewer_diag
#
# Page down, search a word with F, show the hexadecimal form, open and close
# the help window, and end with Esc: the terminal must be back on its normal
# screen with its settings as before.
set -euo pipefail

diag=$(realpath "$1")
session=viewer
wait_limit=5
source "$(dirname "$0")/../../tmux_session.sh"

# 100 lines with CR LF; line 50 holds the word to find, line 2 a tab.
for ((n = 1; n <= 100; n++)); do
  case $n in
    2) printf 'x\tafter a tab\r\n' ;;
    50) printf 'here is the Needle we look for\r\n' ;;
    *) printf 'text line %d of the viewer test\r\n' "$n" ;;
  esac
done >"$work/sample.txt"

# wait_gone TEXT: polls until the pane no longer shows TEXT.
wait_gone() {
  local text=$1 i
  for ((i = 0; i < 100; i++)); do
    if ! pane | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  fail "\"$text\" is still on the screen"
}

t new-session -d -s viewer -x 80 -y 25 \
  "stty -g >'$work/before'; '$diag' '$work/sample.txt';
   stty -g >'$work/after'; echo 'diag ended'; sleep 60"

wait_for "VIEW : "
wait_for "text line 1 of the viewer test"
wait_for "Line : 1 "
# The tab brings "after" to column 9.
pane | grep -qE '^x       after a tab' || fail "the tab is not expanded to column 9"

t send-keys -t viewer NPage
wait_for "Line : 24 "
pane | sed -n 2p | grep -qF "text line 24 of" || fail "page down does not start at line 24"

# F opens the prompt; the answer is searched without case. What the program
# sends meanwhile is kept: the search's message must reach the terminal
# before the search runs, although the found line replaces it at once.
t send-keys -t viewer F
wait_for " ENTER VALUE "
wait_for "Search for:"
t send-keys -t viewer -l "needle"
t pipe-pane -t viewer -o "cat >'$work/sent'"
t send-keys -t viewer Enter
wait_for "Line : 50 "
t pipe-pane -t viewer
pane | sed -n 2p | grep -qF "here is the Needle we look for" || fail "the found line is not on top"
grep -aqF 'Searching' "$work/sent" || fail "\"Searching forward for\" never reached the terminal"

# H: the hexadecimal form of the line on top ("here is the Need" as digits).
t send-keys -t viewer H
wait_for "6865726520697320746865204E656564"
t send-keys -t viewer H
wait_for "here is the Needle we look for"

# F1: the help window, closed by any key.
t send-keys -t viewer F1
wait_for " VIEW : HELP "
wait_for "Find (Case sensitive)"
t send-keys -t viewer x
wait_gone " VIEW : HELP "

# Esc ends the viewer; the terminal is as it was.
t send-keys -t viewer Escape
wait_for "viewer ended"
wait_for "diag ended"
if pane | grep -qF "VIEW : "; then fail "the terminal still shows the program's screen"; fi
cmp -s "$work/before" "$work/after" || fail "terminal settings differ after the program"

# A path longer than 80 characters, framed: the file itself is shown (not the
# one its first 80 characters name) and the long title keeps off the inner
# frame on row 2.
# The directory's name is as long as makes "$deep" exactly 80 characters.
dirname_length=$((80 - ${#work} - 11))
deep="$work/$(head -c "$dirname_length" /dev/zero | tr '\0' d)/notes.txt"
[[ ${#deep} -eq 80 ]] || fail "the long path is ${#deep} characters, not 80"
mkdir -p "$(dirname "$deep")"
printf 'cut name\r\n' >"$(dirname "$deep")/notes.txt"
printf 'whole name\r\n' >"$deep.longer.txt"
t kill-session -t viewer
t new-session -d -s viewer -x 80 -y 25 "'$diag' --framed '$deep.longer.txt'; echo 'diag ended'; sleep 60"
wait_for "whole name"
pane | sed -n 2p | grep -qE '^│ ┌─+┐ │$' || fail "the title runs into the inner frame"
t send-keys -t viewer Escape
wait_for "diag ended"
echo "PASS"
