#!/usr/bin/env bash
# "-" where the standard stream is the terminal (tmux): zmp l - does not
# read the keyboard as an archive, and pack -o - does not write a program
# to the screen; both say why and end with their exit codes, creating no
# file named "-".
#
#   dash_on_terminal.sh PATH/TO/zmp
set -euo pipefail

zmp=$(realpath "$1")
session=dash
wait_limit=10
source "$(dirname "$0")/../../tmux_session.sh"

printf 'x\r\n' >"$work/A.PAS"
printf 'A.PAS | CRC\n' >"$work/m.txt"
cp "$zmp" "$work/prog"

t new-session -d -s dash -x 80 -y 25 "cd '$work'; PS1='ready\$ ' bash --norc --noprofile -i"
wait_for 'ready$'
t send-keys -t dash "'$zmp' l -; echo \"list ended \$?\"" Enter
wait_for "list ended 1"
pane | grep -qF "zmp: -: standard input is a terminal" || fail "no reason for refusing l -"
t send-keys -t dash "'$zmp' pack m.txt -o - --program prog; echo \"pack ended \$?\"" Enter
wait_for "pack ended 2"
pane | grep -qF "zmp: -o -: standard output is a terminal" || fail "no reason for refusing -o -"
[[ ! -e "$work/-" ]] || fail "a file named - was created"
echo "PASS"
