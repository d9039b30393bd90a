#!/usr/bin/env bash
# error_probe in a real terminal (an 80x25 tmux pane on a private server):
# every way the error module ends the program leaves the terminal settings
# (stty -g) as they were, the alternate screen left and the cursor shown, with the exit code, the standard error line and
# the exit procedures the way asks for (all of them before the terminal's
# restore: "Z+").
#
# usage: endings.sh PATH_TO_ERROR_PROBE
set -euo pipefail

probe=$1
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 77; }
socket="zamp-errors-$$-$RANDOM"
work=$(mktemp -d)
export LANG=C.UTF-8 LC_ALL=C.UTF-8

printf 'set -g status off\nset -s escape-time 0\nset -g remain-on-exit off\n' >"$work/tmux.conf"
tm() { tmux -u -L "$socket" -f "$work/tmux.conf" "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"  # kill-server leaves the socket behind
  rm -rf "$work"
}
trap cleanup EXIT

capture() { tm capture-pane -p -t probe 2>/dev/null || true; }

# wait_for TEXT: polls the pane until TEXT shows.
wait_for() {
  local deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    if capture | grep -qF -- "$1"; then return 0; fi
    sleep 0.05
  done
  echo "FAIL: '$1' did not show; the pane holds:" >&2
  capture >&2
  return 1
}

wait_file() {
  local deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    if [ -s "$1" ]; then return 0; fi
    sleep 0.05
  done
  echo "FAIL: $1 was never written" >&2
  return 1
}

# start MODE [NAME]: runs the probe in a fresh session between two stty -g;
# its process id goes to NAME/pid.
start() {
  local d="$work/${2:-$1}"
  mkdir -p "$d"
  tm new-session -d -s probe -x 80 -y 25 \
    "stty -g >$d/before; bash -c 'echo \$\$ >$d/pid; exec $probe $1 $d/chain' 2>$d/err; echo \$? >$d/rc; stty -g >$d/after; sleep 60"
}

# finish MODE RC CHAIN ERR_PATTERN: the exit code, the exit procedures run,
# standard error (an extended regular expression, or empty) and the settings.
finish() {
  local d="$work/$1"
  wait_file "$d/rc"
  wait_file "$d/after"
  local rc chain err
  rc=$(cat "$d/rc")
  chain=$(cat "$d/chain" 2>/dev/null || true)
  err=$(cat "$d/err")
  if [ "$rc" != "$2" ]; then echo "FAIL: $1 ended with $rc, expected $2 (stderr: $err)" >&2; return 1; fi
  if [ "$chain" != "$3" ]; then echo "FAIL: $1 ran exit procedures '$chain', expected '$3'" >&2; return 1; fi
  if [ -z "$4" ]; then
    [ -z "$err" ] || { echo "FAIL: $1 wrote to standard error: $err" >&2; return 1; }
  elif ! grep -Eqx -- "$4" <<<"$err"; then
    echo "FAIL: $1 wrote '$err', expected /$4/" >&2
    return 1
  fi
  if ! cmp -s "$d/before" "$d/after"; then
    echo "FAIL: $1 left the terminal changed:" >&2
    cat "$d/before" "$d/after" >&2
    return 1
  fi
  local modes
  modes=$(tm display-message -p -t probe 'alternate #{alternate_on} cursor #{cursor_flag}')
  if [ "$modes" != "alternate 0 cursor 1" ]; then
    echo "FAIL: $1 left the terminal with $modes (want alternate 0 cursor 1)" >&2
    return 1
  fi
  tm kill-session -t probe
  echo "ok: $1 (exit $rc, exit procedures '$chain', terminal settings unchanged)"
}

# A division by zero: the dialog in the terminal, a key, exit code 0.
start divide
wait_for "error_probe divide"
wait_for "Catastrophic Error"
wait_for "Error Description :  Division by zero"
wait_for "Any Key Continues"
tm send-keys -t probe x
finish divide 0 CBAZ+ ""

# Heap overflow is never intercepted: the library's line and 203.
start heap
finish heap 203 CBAZ+ "Runtime error 203 at [0-9A-F]{4}:[0-9A-F]{4}"

# A crash: 216, the terminal restored, none of the program's exit procedures.
start crash
finish crash 216 "" "Runtime error 216 at [0-9A-F]{4}:[0-9A-F]{4}"

# A plain end passes through.
start plain
wait_for "error_probe plain"
wait_for "press a key"
tm send-keys -t probe Enter
finish plain 0 CBAZ+ ""

# SIGFPE sent from outside is no division by zero: no dialog, none of the
# program's exit procedures; the terminal is put back and the signal ends it.
start plain outside-fpe
wait_for "press a key"
kill -FPE "$(cat "$work/outside-fpe/pid")"
finish outside-fpe 136 "" ""
