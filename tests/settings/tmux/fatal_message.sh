#!/usr/bin/env bash
# A fatal message in a real terminal: tmux with a private socket and an 80x25
# pane runs fatal_probe, which stops on archive status 19906. The message
# must stand on the screen until a key comes; then the program must end with
# exit code 1, its windows closed and its start directory current again
# when the exit procedures after the settings shut-down run, and the
# terminal must be back as it was.
#
#   fatal_message.sh PATH/TO/fatal_probe
set -euo pipefail

probe=$(realpath "$1")
session=fatal
wait_limit=5
source "$(dirname "$0")/../../tmux_session.sh"

mkdir -p "$work/start/sub"
t new-session -d -s fatal -x 80 -y 25 \
  "cd '$work/start'; stty -g >'$work/before'; '$probe' '$work/record' sub; echo \"exit=\$?\" >'$work/rc';
   stty -g >'$work/after'; echo 'probe ended'; sleep 60"

wait_for "fatal probe running"
wait_for "ERROR : ZAMP file. No files in ZAMP file"
# The message waits for its key: the program is still there.
sleep 0.3
[[ ! -e "$work/rc" ]] || fail "the program ended before a key was pressed"
t send-keys -t fatal Space
wait_for "probe ended"

[[ "$(cat "$work/rc")" == "exit=1" ]] || fail "exit code: $(cat "$work/rc")"
read -r record <"$work/record" || fail "no record of the end"
echo "record: $record"
start=${record#start=}
start=${start%% end=*}
end=${record#* end=}
end=${end%% windows=*}
[[ "$start" == *'\START' ]] || fail "start directory not recorded: $record"
[[ "$end" == "$start" ]] || fail "the start directory is not current again: $record"
[[ "$record" == *" windows=0 "* ]] || fail "windows left open: $record"
[[ "$record" == *" mode=3" ]] || fail "video mode not restored: $record"
# Back on the normal screen, with the terminal's settings as before.
if pane | grep -qF "ZAMP file"; then fail "the terminal still shows the program's screen"; fi
cmp -s "$work/before" "$work/after" || fail "terminal settings differ after the program"
echo "PASS"
