#!/usr/bin/env bash
# The real ZAMP9502.EXE of the demo in a real terminal (tmux, 80x25) from
# start to end: the introduction with the path question, Enter, the merge,
# the NEWFOR.311 viewer, Esc. Then the collection is checked with zmp and
# the terminal must be as it was before. Then a run that hits a file size
# limit while it extracts the package.
#
#   demo_run.sh PATH/TO/ZAMP9502.EXE PATH/TO/zmp DEMO_DIR [deep|deep-typed]
#
# With "deep" the program and the collection lie in a folder more than 200
# characters deep, the collection named by ZAMP: the question offers it as a
# drive's root. With "deep-typed" ZAMP is not set and the path is typed at
# the question, relative to the current directory (..\ZAMP).
set -euo pipefail

exe=$(realpath "$1")
zmp=$(realpath "$2")
demo=$(realpath "$3")
mode=${4:-}
session=update
wait_limit=10
source "$(dirname "$0")/../../tmux_session.sh"
source "$(dirname "$0")/demo_layout.sh"

# The demo laid out (demo_layout.sh), deep down in the deep modes.
base=$work
if [ -n "$mode" ]; then
  while [ ${#base} -lt $((${#work} + 200)) ]; do base="$base/a-folder-name-of-some-length"; done
fi
lay_out_demo "$base"
zamp="ZAMP=\"$base/ZAMP\""
[ "$mode" = deep-typed ] && zamp="env -u ZAMP"

run_in_pane update "$base/RUN" "$zamp ./ZAMP9502.EXE"

wait_for " ZAMP Files Path : "
pane | head -1 | grep -qF " ZAMP Disk Update Program " || fail "no title on the double box"
pane | grep -qF "This program will install the new ZAMP snippets for February, 1995." || fail "no introduction"
case $mode in
  deep) pane | grep -qE " ZAMP Files Path : [D-Z]:\\\\ " || fail "the deep collection is not offered as a drive" ;;
  deep-typed)
    pane | grep -qE " ZAMP Files Path : D:\\\\ " || fail "the current directory is not offered as D:"
    t send-keys -t update C-y
    t send-keys -t update -l '..\ZAMP'
    wait_for " ZAMP Files Path : ..\\ZAMP" ;;
esac
t send-keys -t update Enter
wait_for "VIEW : NEWFOR.311"
wait_for "WHAT IS NEW IN THE DEMO PACKAGE"
t send-keys -t update Escape
ended update 0 "after Esc"

# The collection: every archive tests OK, with the members and titles the
# demo's update gives; the plain MISC.ZMP is untouched; nothing is left over.
cd "$base/ZAMP"
for archive in CRC DATETIME DIRS FILES KEYBOARD MATH SCREEN SORTING STRINGS; do
  "$zmp" t "$archive.ZMP" >/dev/null || fail "$archive.ZMP does not test OK"
done
count() { "$zmp" l "$1" | grep -c '^[0-9][0-9][0-9][0-9]\.PAS'; }
[ "$(count CRC.ZMP)" = 3 ] || fail "CRC.ZMP: $(count CRC.ZMP) members"
[ "$(count SORTING.ZMP)" = 4 ] || fail "SORTING.ZMP: $(count SORTING.ZMP) members"
[ "$(count STRINGS.ZMP)" = 5 ] || fail "STRINGS.ZMP: $(count STRINGS.ZMP) members"
"$zmp" l SORTING.ZMP | grep -qF "Title: SORTING ROUTINES" || fail "SORTING.ZMP lost its title"
"$zmp" l CRC.ZMP | grep -q "AFACF224" && fail "the obsolete CRC snippet is still there"
cmp -s MISC.ZMP "$demo/MISC.ZMP" || fail "MISC.ZMP was changed"
[ "$(ls | wc -l)" = 10 ] || fail "the collection holds $(ls)"
[ ! -e "$base/RUN/ZAMP9502.DDD" ] || fail "the extracted package is still there"
ls "$base/RUN" | grep -q '\.PAS$' && fail "a member file was left in the current directory"
[ "$(ls "$base/RUN")" = "$(printf 'NEWFOR.311\nZAMP9502.EXE')" ] || fail "the current directory holds $(ls "$base/RUN")"
cd "$work"

if [ -z "$mode" ]; then
  # A file size limit (ulimit -f) hit while the package is extracted: SIGXFSZ
  # ends the program, with the terminal as it was (settings, the alternate
  # screen left, the cursor shown).
  mkdir -p "$work/LIMITED"
  cp "$exe" "$work/LIMITED/ZAMP9502.EXE"
  session=limited
  run_in_pane limited "$work/LIMITED" "(ulimit -c 0 -f 1; ZAMP=\"$work/ZAMP\" exec ./ZAMP9502.EXE)"
  ended limited $((128 + $(kill -l XFSZ))) "at the file size limit (SIGXFSZ)"
  modes=$(t display-message -p -t limited 'alternate #{alternate_on} cursor #{cursor_flag}')
  [ "$modes" = "alternate 0 cursor 1" ] || fail "after SIGXFSZ the terminal shows $modes"
fi
echo "OK"
