# Sourced by the tmux tests. Gives a private tmux server whose socket lives
# in a temporary folder ($work) that is removed at exit, its configuration,
# and the helpers:
#   t ARGS...            tmux on that server
#   pane                 the text of the pane of session $session
#   fail TEXT            says so, shows the pane and ends the test with 1
#   wait_for TEXT [S]    polls the pane until it shows TEXT (S seconds, default $wait_limit)
#   wait_file FILE TEXT  polls up to 10 s for FILE to be there, else fail TEXT
#   run_in_pane NAME DIR COMMAND
#                        a new 80x25 session NAME whose shell runs COMMAND in
#                        folder DIR between two stty -g: the exit code lands in
#                        $work/NAME.code, and "same" in $work/NAME.stty if the
#                        terminal settings came back
#   ended NAME CODE WHEN fails (TEXT WHEN) unless the run of session NAME ends
#                        within 10 s, with exit code CODE and the settings back
# Set session (and wait_limit) before sourcing. Without tmux the test is skipped (77).
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed"
  exit 77
fi

work=$(mktemp -d)
export LANG=C.UTF-8 LC_ALL=C.UTF-8
cleanup() {
  tmux -S "$work/tmux.socket" kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/tmux.conf" <<'CONF'
set -s escape-time 0
set -g status off
set -g default-terminal xterm-256color
CONF

t() { tmux -u -S "$work/tmux.socket" -f "$work/tmux.conf" "$@"; }
pane() { t capture-pane -p -t "$session" "$@"; }

fail() {
  echo "FAIL: $*"
  echo "---- pane:"
  pane || true
  exit 1
}

wait_for() {
  local text=$1 limit=${2:-${wait_limit:-5}} i
  for ((i = 0; i < limit * 20; i++)); do
    if pane | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  fail "no \"$text\" on the screen within ${limit}s"
}

wait_file() {
  local i
  for ((i = 0; i < 200; i++)); do
    [ -f "$1" ] && return 0
    sleep 0.05
  done
  fail "$2"
}

run_in_pane() {
  cat >"$work/$1.sh" <<SCRIPT
cd "$2"
before=\$(stty -g)
$3
code=\$?
after=\$(stty -g)
echo "\$code" >"$work/$1.code"
[ "\$before" = "\$after" ] && echo same >"$work/$1.stty"
sleep 30
SCRIPT
  t new-session -d -s "$1" -x 80 -y 25 "bash $work/$1.sh"
}

ended() {
  wait_file "$work/$1.code" "the program did not end $3"
  [ "$(cat "$work/$1.code")" = "$2" ] || fail "exit code $(cat "$work/$1.code") $3"
  [ -f "$work/$1.stty" ] || fail "the terminal settings were not put back $3"
}
