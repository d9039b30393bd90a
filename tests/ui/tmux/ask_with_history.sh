#!/usr/bin/env bash
# The question with history in a real terminal: tmux with a private socket,
# escape-time 0 and an 80x25 pane runs widget_diag; keys go in with
# send-keys, the pane is read back with capture-pane.
#
#   ask_with_history.sh PATH/TO/widget_diag
#
# Type over the initial value, edit it, open the history with Down, move to
# the older answer and take it with Enter: the program must end with key 13
# and that answer, and the terminal must be back on its normal screen.
set -euo pipefail

diag=$(realpath "$1")
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed"
  exit 77
fi

socket="zamp-widgets-$$-$RANDOM"
work=$(mktemp -d)
export LANG=C.UTF-8 LC_ALL=C.UTF-8
cleanup() {
  tmux -L "$socket" kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/tmux.conf" <<'CONF'
set -s escape-time 0
set -g status off
set -g default-terminal xterm-256color
CONF

t() { tmux -u -L "$socket" -f "$work/tmux.conf" "$@"; }

# The pane's text (-e: with its colours).
pane() { t capture-pane -p -t widgets "$@"; }

fail() {
  echo "FAIL: $*"
  echo "---- pane:"
  pane || true
  exit 1
}

# wait_for TEXT [SECONDS]: polls the pane until it shows TEXT.
wait_for() {
  local text=$1 limit=${2:-5} i
  for ((i = 0; i < limit * 20; i++)); do
    if pane | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  fail "no \"$text\" on the screen within ${limit}s"
}

t new-session -d -s widgets -x 80 -y 25 \
  "stty -g >'$work/before'; '$diag' --history 'C:\\FIRST' --history 'D:\\SECOND' 'C:\\ZAMP';
   stty -g >'$work/after'; echo 'diag ended'; sleep 60"

wait_for " Update ZAMP "
wait_for "ZAMP Files Path : C:\\ZAMP"
# The question knows earlier answers: the down arrow on its right edge.
pane | grep -F "ZAMP Files Path" | grep -qF "↓" || fail "no history mark"

# The first key replaces the value; class 2 makes it upper case.
t send-keys -t widgets -l "abc"
wait_for "ZAMP Files Path : ABC "
# Two steps left, Backspace removes the A, then z goes in front.
t send-keys -t widgets Left Left BSpace
t send-keys -t widgets -l "z"
wait_for "ZAMP Files Path : ZBC "
# The field is drawn in its own colours (white on blue), the label on cyan.
pane -e | grep -F "ZBC" | grep -qE $'\e\\[[0-9;]*44[m;]' || fail "field colours missing"

# Down opens the history list, newest first.
t send-keys -t widgets Down
wait_for " History List "
wait_for "D:\\SECOND"
wait_for "C:\\FIRST"
# Down moves the bar to the older answer, Enter takes it.
t send-keys -t widgets Down
sleep 0.2
t send-keys -t widgets Enter

wait_for "result key=13 text=C:\\FIRST"
wait_for "diag ended"
# Back on the normal screen: none of the boxes are left.
if pane | grep -qF "History List"; then fail "the terminal still shows the program's screen"; fi
cmp -s "$work/before" "$work/after" || fail "terminal settings differ after the program"
echo "PASS"
