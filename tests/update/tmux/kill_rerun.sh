#!/usr/bin/env bash
# The demo's ZAMP9502.EXE in a real terminal (tmux, 80x25), killed (SIGKILL)
# at instants of its merge and run again: each time the collection ends byte
# for byte as one uninterrupted run leaves it, and nothing of the program's
# own is left in the current directory or the collection.
#
#   kill_rerun.sh PATH/TO/ZAMP9502.EXE PATH/TO/zmp DEMO_DIR
set -euo pipefail

exe=$(realpath "$1")
zmp=$(realpath "$2")
demo=$(realpath "$3")
session=kill
wait_limit=10
source "$(dirname "$0")/../../tmux_session.sh"
source "$(dirname "$0")/demo_layout.sh"

# The demo laid out once (its archives carry the time they were made), then
# copied into folder $1 for each run.
lay_out_demo "$work/PRISTINE"
lay_out() { cp -a "$work/PRISTINE" "$1"; }

# One run in folder $1 in the pane: the path question, Enter; with a delay
# $2 the program is killed that long after Enter, else it runs to the
# viewer and is left with Esc.
run_once() {
  local dir=$1 delay=${2:-}
  rm -f "$dir/pid" "$dir/code"
  cat >"$dir/run.sh" <<SCRIPT
stty sane
cd "$dir/RUN"
ZAMP="$dir/ZAMP" ./ZAMP9502.EXE </dev/tty &
echo \$! >"$dir/pid"
wait \$!
echo \$? >"$dir/code"
sleep 30
SCRIPT
  t kill-session -t "$session" 2>/dev/null || true
  t new-session -d -s "$session" -x 80 -y 25 "bash $dir/run.sh"
  wait_for " ZAMP Files Path : "
  t send-keys -t "$session" Enter
  if [ -n "$delay" ]; then
    sleep "$delay"
    kill -KILL "$(cat "$dir/pid")" 2>/dev/null || true
  else
    wait_for "VIEW : NEWFOR.311"
    t send-keys -t "$session" Escape
  fi
  wait_file "$dir/code" "the program in $dir did not end"
}

lay_out "$work/REF"
run_once "$work/REF"
[ "$(cat "$work/REF/code")" = 0 ] || fail "the uninterrupted run ended with $(cat "$work/REF/code")"

killed=0
inside=0  # kills that left the collection part-way (neither as before nor as after)
for delay in 0.02 0.06 0.12 0.2 0.35; do
  dir="$work/K$delay"
  lay_out "$dir"
  run_once "$dir" "$delay"
  [ "$(cat "$dir/code")" = 137 ] && killed=$((killed + 1))
  if ! diff -r -q "$work/PRISTINE/ZAMP" "$dir/ZAMP" >/dev/null && ! diff -r -q "$work/REF/ZAMP" "$dir/ZAMP" >/dev/null; then
    inside=$((inside + 1))
  fi
  run_once "$dir"
  [ "$(cat "$dir/code")" = 0 ] || fail "the run after a kill at $delay s ended with $(cat "$dir/code")"
  diff -r "$work/REF/ZAMP" "$dir/ZAMP" >/dev/null || fail "killed at $delay s: the collection differs: $(diff -rq "$work/REF/ZAMP" "$dir/ZAMP")"
  left=$(ls -A "$dir/RUN" | grep -vx -e ZAMP9502.EXE -e NEWFOR.311 || true)
  [ -z "$left" ] || fail "killed at $delay s: left in the current directory: $left"
done
[ "$killed" -gt 0 ] || fail "no kill came while the program ran"
echo "OK ($killed of 5 runs killed, $inside of them inside the merge)"
