#!/usr/bin/env bash
# help_drift.sh MODE PROGRAM --help: PROGRAM's help as it would read after a
# change that its page missed, so the page test can be shown to catch it.
#   add   a command "xyzzy" listed first under "Commands:"
#   drop  the first command under "Commands:" left out
#   option  an option "--xyzzy" shown in the help
set -euo pipefail
mode=$1
program=$2
shift 2
case $mode in
  add) "$program" "$@" | sed '/^Commands:$/a\  xyzzy ARCHIVE           a command the page does not describe' ;;
  drop) "$program" "$@" | awk 'f == 1 && /^  [^ ]/ { f = 2; next } /^Commands:$/ { f = 1 } { print }' ;;
  option) "$program" "$@" | sed '1a\  --xyzzy                 an option the page does not name' ;;
  *) echo "help_drift.sh: MODE is add, drop or option" >&2; exit 2 ;;
esac
