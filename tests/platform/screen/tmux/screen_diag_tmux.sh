#!/usr/bin/env bash
# screen_diag in a real terminal: an 80x25 tmux pane on a private server.
# Compares the pane cell by cell with the headless screen of the same drawing,
# sends keys and checks the decoded key words, checks the "enlarge" request,
# that keys typed behind it do nothing, and the repaint after a resize; checks
# that waiting for a key takes no wake-ups; and checks that the terminal is as
# it was (stty -g, the alternate screen left, the cursor shown) while stopped
# by TSTP and after a normal end, SIGTERM, SIGINT, SIGHUP, SIGSEGV, every
# other signal that ends a process (SIGUSR1, SIGXFSZ, ...) and a crash from
# inside, and that signals ignored at the start stay ignored.
#
# usage: screen_diag_tmux.sh PATH_TO_SCREEN_DIAG
set -euo pipefail

diag=$1
here=$(dirname "$0")
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 77; }
work=$(mktemp -d)
export LANG=C.UTF-8 LC_ALL=C.UTF-8

printf 'set -g status off\nset -s escape-time 0\nset -g remain-on-exit off\n' >"$work/tmux.conf"
# The server's socket lies in the work folder, which goes when the test ends.
tm() { tmux -u -S "$work/tmux.socket" -f "$work/tmux.conf" "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

capture() { tm capture-pane -p -e -t diag 2>/dev/null || true; }

# wait_for TEXT [SECONDS]: polls the pane until TEXT shows.
wait_for() {
  local deadline=$((SECONDS + ${2:-10}))
  while ((SECONDS < deadline)); do
    if capture | grep -qF -- "$1"; then return 0; fi
    sleep 0.05
  done
  echo "FAIL: '$1' did not show; the pane holds:" >&2
  capture | sed 's/\x1b/\\e/g' >&2
  return 1
}

# wait_file FILE: polls until FILE exists and is not empty.
wait_file() {
  local deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    if [ -s "$1" ]; then return 0; fi
    sleep 0.05
  done
  echo "FAIL: $1 was never written" >&2
  return 1
}

# wait_bell FILE: polls until the pane's output, piped to FILE, holds a bell.
wait_bell() {
  local deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    if [ -f "$1" ] && grep -q $'\a' "$1"; then return 0; fi
    sleep 0.05
  done
  echo "FAIL: no bell for the keys typed behind the enlarge request" >&2
  return 1
}

# start NAME [SHELL_PREFIX]: runs screen_diag in a fresh session, between two
# stty -g; the prefix runs in the pane's shell first (trap '' HUP INT).
start() {
  local d="$work/$1"
  mkdir -p "$d"
  tm new-session -d -s diag -x 80 -y 25 \
    "${2:-} stty -g >$d/before; $diag --pid-file $d/pid; echo \$? >$d/rc; stty -g >$d/after; sleep 60"
  wait_for "screen_diag ready"
  wait_file "$d/pid"
}

# finish NAME EXPECTED_RC: waits for the end and checks that the terminal is
# as it was: the same settings, the alternate screen left, the cursor shown.
finish() {
  local d="$work/$1"
  wait_file "$d/rc"
  wait_file "$d/after"
  local rc modes
  rc=$(cat "$d/rc")
  if [ "$rc" != "$2" ]; then
    echo "FAIL: $1 ended with $rc, expected $2" >&2
    return 1
  fi
  if ! cmp -s "$d/before" "$d/after"; then
    echo "FAIL: $1 left the terminal changed:" >&2
    cat "$d/before" "$d/after" >&2
    return 1
  fi
  modes=$(tm display-message -p -t diag 'alternate #{alternate_on} cursor #{cursor_flag}')
  if [ "$modes" != "alternate 0 cursor 1" ]; then
    echo "FAIL: $1 left the terminal with $modes (want alternate 0 cursor 1)" >&2
    return 1
  fi
  tm kill-session -t diag
  echo "ok: $1 (exit $rc, terminal settings, screen and cursor as before)"
}

# wakeups PID: voluntary context switches of the process so far.
wakeups() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status"; }

# Not a terminal: a message on standard error and exit code 1.
rc=0
"$diag" </dev/null >"$work/out" 2>"$work/err" || rc=$?
if [ "$rc" != 1 ] || ! grep -q "needs a terminal" "$work/err" || [ -s "$work/out" ]; then
  echo "FAIL: without a terminal: exit $rc, stderr: $(cat "$work/err")" >&2
  exit 1
fi
echo "ok: refuses to run without a terminal"

# matches_headless DUMP: the pane equals, cell by cell, the headless screen
# in DUMP (a few tries: the last frame may still be on its way to tmux).
matches_headless() {
  local try
  for ((try = 1; try <= 20; try++)); do
    tm capture-pane -p -e -t diag >"$work/pane.txt"
    if /usr/bin/python3 "$here/pane_matches_screen.py" "$1" "$work/pane.txt" \
        "$(tm display-message -p -t diag '#{cursor_flag} #{cursor_x} #{cursor_y}')" 2>"$work/differences"; then
      return 0
    fi
    sleep 0.1
  done
  cat "$work/differences" >&2
  echo "FAIL: the pane differs from the headless screen $(basename "$1")" >&2
  return 1
}

# The pane shows, cell by cell, the headless screen of the same drawing: the
# main double box and a shadowed window; then after three full-width scrolls
# (the terminal's scroll region, kept between them) and another key.
"$diag" --dump "$work/headless.txt"
"$diag" --dump "$work/scrolled.txt" --keys "vvvj"
start normal
matches_headless "$work/headless.txt"
echo "ok: the pane matches the headless screen cell by cell"

# Waiting for a key with nothing due: the process sleeps and never wakes.
pid=$(cat "$work/normal/pid")
sleep 0.3
w0=$(wakeups "$pid")
sleep 1.5
w1=$(wakeups "$pid")
if ((w1 - w0 > 1)); then
  echo "FAIL: $((w1 - w0)) wake-ups in 1.5 s of waiting for a key" >&2
  exit 1
fi
echo "ok: no wake-ups while waiting ($((w1 - w0)) in 1.5 s)"

tm send-keys -t diag -l "v"
wait_for "scrolled after key 1"
tm send-keys -t diag -l "v"
wait_for "scrolled after key 2"
tm send-keys -t diag -l "v"
wait_for "scrolled after key 3"
tm send-keys -t diag -l "j"
wait_for "key 246A code 106"
matches_headless "$work/scrolled.txt"
echo "ok: after scrolls the pane still matches the headless screen"

# Keys and what the program must decode from them.
declare -A want=(
  [Up]="key 4800 code 200" [Down]="key 5000 code 208" [Home]="key 4700 code 199"
  [End]="key 4F00 code 207" [PPage]="key 4900 code 201" [NPage]="key 5100 code 209"
  [DC]="key 5300 code 211" [F1]="key 3B00 code 187" [C-Left]="key 7300 code 243"
  [C-Right]="key 7400 code 244" [Enter]="key 1C0D code 13" [Escape]="key 011B code 27"
  [M-d]="key 2000 code 160" [C-y]="key 1519 code 25" [BSpace]="key 0E08 code 8"
)
for key in Up Down Home End PPage NPage DC F1 C-Left C-Right Enter Escape M-d C-y BSpace; do
  tm send-keys -t diag "$key"
  wait_for "${want[$key]}" 5
  wait_for "last: ${want[$key]:4:4}" 5
done
tm send-keys -t diag -l "x"
wait_for "key 2D78 code 120"
echo "ok: keys decoded"

# Colours: the main box is bright white on blue (PC 0x1F: SGR 97 on 44).
if ! capture | grep -q $'\e\[[0-9;]*97[0-9;]*m\|\e\[[0-9;]*44[0-9;]*m'; then
  echo "FAIL: no blue background in the pane" >&2
  capture | sed 's/\x1b/\\e/g' >&2
  exit 1
fi
capture | grep -qF "╔" || { echo "FAIL: no box drawing in the pane" >&2; exit 1; }
echo "ok: colours and box drawing"

# Too small: the request to enlarge; keys typed meanwhile do nothing; large
# again: everything repainted, the last key still the one before.
tm resize-window -t diag -x 70 -y 20
wait_for "Please make this terminal at least 80 columns by 25 rows."
tm pipe-pane -t diag "cat >>$work/behind-request.out"
tm send-keys -t diag -l "a"
tm send-keys -t diag Enter Up
wait_bell "$work/behind-request.out"
tm pipe-pane -t diag
tm resize-window -t diag -x 80 -y 25
wait_for "screen_diag ready"
wait_for "key 2D78 code 120"
wait_for "last: 2D78"
if capture | grep -qF "1E61"; then
  echo "FAIL: a key typed behind the enlarge request acted" >&2
  exit 1
fi
echo "ok: resize, keys behind the request discarded"

# Stopped (TSTP): the terminal is put back while stopped; continued: raw
# mode, the alternate screen and the picture come back.
pane_tty=$(tm display-message -p -t diag '#{pane_tty}')
kill -TSTP "$(cat "$work/normal/pid")"
deadline=$((SECONDS + 10))
until [ "$(stty -g <"$pane_tty")" = "$(cat "$work/normal/before")" ]; do
  if ((SECONDS >= deadline)); then
    echo "FAIL: the terminal was not put back while stopped" >&2
    exit 1
  fi
  sleep 0.05
done
kill -CONT "$(cat "$work/normal/pid")"
wait_for "screen_diag ready"
tm send-keys -t diag Up
wait_for "last: 4800"
echo "ok: stop and continue"

tm send-keys -t diag q
finish normal 0

start term
kill -TERM "$(cat "$work/term/pid")"
finish term 143

start int
kill -INT "$(cat "$work/int/pid")"
finish int 130

# A hang-up ends the program by the signal itself, after the restore.
start hup
kill -HUP "$(cat "$work/hup/pid")"
finish hup 129

# Ignored at the start (as nohup and trap '' do): stays ignored.
start ignored "trap '' HUP INT;"
kill -HUP "$(cat "$work/ignored/pid")"
kill -INT "$(cat "$work/ignored/pid")"
sleep 0.3
if ! kill -0 "$(cat "$work/ignored/pid")" 2>/dev/null; then
  echo "FAIL: an ignored HUP or INT ended the program" >&2
  exit 1
fi
tm send-keys -t diag Up
wait_for "last: 4800"
tm send-keys -t diag q
finish ignored 0

start segv
kill -SEGV "$(cat "$work/segv/pid")"
finish segv 139

# Every other signal whose default action ends the process: the terminal is
# put back, then the signal ends it (no core files: ulimit -c 0).
for sig in USR1 USR2 ALRM XFSZ ILL TRAP SYS XCPU VTALRM PROF IO PWR RTMIN RTMAX; do
  start "sig$sig" "ulimit -c 0;"
  kill -"$sig" "$(cat "$work/sig$sig/pid")"
  finish "sig$sig" $((128 + $(kill -l "$sig")))
done

start crash
tm send-keys -t diag s
finish crash 139
