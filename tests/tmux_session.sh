# Sourced by the tmux tests. Gives a private tmux server whose socket lives
# in a temporary folder ($work) that is removed at exit, its configuration,
# and the helpers:
#   t ARGS...            tmux on that server
#   pane                 the text of the pane of session $session
#   fail TEXT            says so, shows the pane and ends the test with 1
#   wait_for TEXT [S]    polls the pane until it shows TEXT (S seconds, default $wait_limit)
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
