#!/usr/bin/env bash
# The question with history in a real terminal: tmux with a private socket,
# escape-time 0 and an 80x25 pane runs widget_diag; keys go in with
# send-keys, the pane is read back with capture-pane.
#
#   ask_with_history.sh PATH/TO/widget_diag
#
# The pane must match, cell by cell, the headless screen of the same question
# (main double box, question box, shadow, cursor). Keys DOS never delivered
# (Ctrl-Up, Alt-Left, Alt-PgUp, F12) and keys typed while the screen hides
# behind the request to enlarge the terminal must do nothing. Then type over
# the initial value, edit it, open the history with Down, move to the older
# answer and take it with Enter: the program must end with key 13 and that
# answer, and the terminal must be back as it was: settings, normal screen,
# cursor shown.
set -euo pipefail

diag=$(realpath "$1")
compare="$(dirname "$(realpath "$0")")/../../platform/screen/tmux/pane_matches_screen.py"
session=widgets
wait_limit=5
source "$(dirname "$0")/../../tmux_session.sh"

# input_read: waits until the program has read all input sent to the pane
# (nothing left in the terminal's input queue), then a moment for acting on it.
input_read() {
  local tty
  tty=$(t display-message -p -t widgets '#{pane_tty}')
  /usr/bin/python3 - "$tty" <<'PY'
import fcntl, os, struct, sys, termios, time
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
for _ in range(200):
    if struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0" * 4))[0] == 0:
        break
    time.sleep(0.025)
PY
  sleep 0.2
}

t new-session -d -s widgets -x 80 -y 25 \
  "stty -g >'$work/before'; '$diag' --history 'C:\\FIRST' --history 'D:\\SECOND' 'C:\\ZAMP';
   stty -g >'$work/after'; echo 'diag ended'; sleep 60"

wait_for " Update ZAMP "
wait_for "ZAMP Files Path : C:\\ZAMP"
# The question knows earlier answers: the down arrow on its right edge.
pane | grep -F "ZAMP Files Path" | grep -qF "↓" || fail "no history mark"

# Cell by cell as the headless screen of the same question.
"$diag" --history 'C:\FIRST' --history 'D:\SECOND' --dump "$work/headless.txt" 'C:\ZAMP'
# matches_headless: the pane equals the headless screen (a few tries: the last
# frame may still be on its way to tmux).
matches_headless() {
  local try
  for ((try = 1; try <= 20; try++)); do
    pane -e >"$work/pane.txt"
    if /usr/bin/python3 "$compare" "$work/headless.txt" "$work/pane.txt" \
        "$(t display-message -p -t widgets '#{cursor_flag} #{cursor_x} #{cursor_y}')" 2>"$work/differences"; then
      return 0
    fi
    sleep 0.1
  done
  cat "$work/differences"
  return 1
}
matches_headless || fail "the pane differs from the headless screen"

# Keys that BIOS function 0 never delivered do nothing: as key codes Ctrl-Up
# would be Enter, Alt-Left Esc, Alt-PgUp Ctrl-Y (empty the field), F12 Ctrl-F.
t send-keys -t widgets C-Up M-Left M-PPage F12
input_read
matches_headless || fail "Ctrl-Up, Alt-Left, Alt-PgUp or F12 changed the question"

# Hidden behind the request to enlarge the terminal, typed keys do nothing.
t resize-window -t widgets -x 70 -y 20
wait_for "Please make this terminal at least 80 columns by 25 rows."
t pipe-pane -t widgets "cat >>'$work/behind-request.out'"
t send-keys -t widgets -l "x"
t send-keys -t widgets Enter
# The keys are thrown away with the bell.
for ((i = 0; i < 100; i++)); do
  if [ -f "$work/behind-request.out" ] && grep -q $'\a' "$work/behind-request.out"; then break; fi
  sleep 0.05
done
grep -q $'\a' "$work/behind-request.out" 2>/dev/null || fail "no bell for the keys behind the enlarge request"
t pipe-pane -t widgets
t resize-window -t widgets -x 80 -y 25
wait_for "ZAMP Files Path : C:\\ZAMP"
pane | grep -qF "result key=" && fail "Enter behind the enlarge request ended the question"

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
modes=$(t display-message -p -t widgets 'alternate #{alternate_on} cursor #{cursor_flag}')
[ "$modes" = "alternate 0 cursor 1" ] || fail "the terminal was left with $modes"
echo "PASS"
