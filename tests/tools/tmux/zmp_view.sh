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
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed"
  exit 77
fi

socket="zamp-zmp-view-$$-$RANDOM"
work=$(mktemp -d)
export LANG=C.UTF-8 LC_ALL=C.UTF-8
cleanup() {
  tmux -L "$socket" kill-server >/dev/null 2>&1 || true
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"  # kill-server leaves the socket behind
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/tmux.conf" <<'CONF'
set -s escape-time 0
set -g status off
set -g default-terminal xterm-256color
CONF

# 65,536 lines of 80 bytes with CR LF (5 MB); line 65,000 holds the word.
awk 'BEGIN {
  for (n = 1; n <= 65536; n++) {
    if (n == 65000) printf "%-78s\r\n", "the Needle on line 65000";
    else printf "%-78s\r\n", sprintf("line %d of the five megabyte text", n);
  }
}' >"$work/big.txt"
[[ $(stat -c %s "$work/big.txt") -eq 5242880 ]] || { echo "FAIL: the text is not 5 MB"; exit 1; }

t() { tmux -u -L "$socket" -f "$work/tmux.conf" "$@"; }
pane() { t capture-pane -p -t view "$@"; }

fail() {
  echo "FAIL: $*"
  echo "---- pane:"
  pane || true
  exit 1
}

# wait_for TEXT [SECONDS]: polls the pane until it shows TEXT.
wait_for() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    if pane | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  fail "no \"$text\" on the screen within ${limit}s"
}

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
