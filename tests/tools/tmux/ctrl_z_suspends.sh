#!/usr/bin/env bash
# Ctrl-Z in a real terminal (tmux, 80x25, an interactive bash with job
# control): zmp v and the update program stop, the terminal comes back as
# the shell left it with the shell's prompt, and fg draws the screen again.
# In zmp v's pick list Ctrl-Z stays the list's key (Down).
#
#   ctrl_z_suspends.sh PATH/TO/zmp PATH/TO/ZAMP9502.EXE
set -euo pipefail

zmp=$(realpath "$1")
exe=$(realpath "$2")
session=job
wait_limit=10
source "$(dirname "$0")/../../tmux_session.sh"

for n in $(seq 1 60); do printf 'line %d of the text\r\n' "$n"; done >"$work/text.txt"
printf 'first member\r\n' >"$work/A.PAS"
printf 'second member\r\n' >"$work/B.PAS"
"$zmp" a "$work/TWO.ZMP" "$work/A.PAS" "$work/B.PAS" >/dev/null
mkdir -p "$work/RUN"
cp "$exe" "$work/RUN/ZAMP9502.EXE"

t new-session -d -s job -x 80 -y 25 "cd '$work'; PS1='ready\$ ' bash --norc --noprofile -i"
wait_for 'ready$'
t send-keys -t job "stty -g >before; clear" Enter

# zmp v on a text file.
t send-keys -t job "'$zmp' v text.txt" Enter
wait_for "VIEW : text.txt"
t send-keys -t job PgDn
wait_for "Line : 24 "
t send-keys -t job C-z
wait_for "Stopped"
if pane | grep -qF "VIEW : "; then fail "the viewer is still on the screen after Ctrl-Z"; fi
t send-keys -t job "stty -g >stopped; cmp -s before stopped && echo settings-back" Enter
wait_for "settings-back"
t send-keys -t job "fg" Enter
wait_for "VIEW : text.txt"
wait_for "Line : 24 "
pane | sed -n 2p | grep -qF "line 24 of the text" || fail "fg does not draw the page that was shown"
t send-keys -t job Down
wait_for "Line : 25 " # keys work again
t send-keys -t job Escape
wait_for 'ready$'
t send-keys -t job "clear" Enter

# zmp v's pick list: Ctrl-Z moves the bar down, Enter shows that member.
t send-keys -t job "'$zmp' v TWO.ZMP" Enter
wait_for "Enter views the member"
t send-keys -t job C-z
sleep 0.3
if pane | grep -qF "Stopped"; then fail "Ctrl-Z suspended the pick list instead of moving down"; fi
t send-keys -t job Enter
wait_for "second member"
t send-keys -t job Escape Escape
wait_for 'ready$'
t send-keys -t job "clear" Enter

# The update program at its path question.
t send-keys -t job "cd RUN" Enter
t send-keys -t job "ZAMP='$work' ./ZAMP9502.EXE" Enter
wait_for " ZAMP Files Path : "
t send-keys -t job C-z
wait_for "Stopped"
if pane | grep -qF "ZAMP Files Path"; then fail "the update program is still on the screen after Ctrl-Z"; fi
t send-keys -t job "clear; fg" Enter
wait_for " ZAMP Files Path : "
t send-keys -t job Escape
wait_for 'ready$'
t send-keys -t job "echo \"update ended \$?\"" Enter
wait_for "update ended 0"
echo "PASS"
