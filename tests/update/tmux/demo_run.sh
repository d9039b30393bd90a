#!/usr/bin/env bash
# The real ZAMP9502.EXE of the demo in a real terminal (tmux, 80x25) from
# start to end: the introduction with the path question, Enter, the merge,
# the NEWFOR.311 viewer, Esc. Then the collection is checked with zmp and
# the terminal must be as it was before. Then a run that hits a file size
# limit while it extracts the package.
#
#   demo_run.sh PATH/TO/ZAMP9502.EXE PATH/TO/zmp DEMO_DIR
set -euo pipefail

exe=$(realpath "$1")
zmp=$(realpath "$2")
demo=$(realpath "$3")
session=update
wait_limit=10
source "$(dirname "$0")/../../tmux_session.sh"

# The demo as scripts/demo.sh lays it out.
mkdir -p "$work/RUN"
cp "$exe" "$work/RUN/ZAMP9502.EXE"
sed 's/$/\r/' "$demo/NEWFOR.311" >"$work/RUN/NEWFOR.311"
bash "$demo/make-collection.sh" "$zmp" "$work/ZAMP"

cat >"$work/run.sh" <<SCRIPT
cd "$work/RUN"
before=\$(stty -g)
ZAMP="$work/ZAMP" ./ZAMP9502.EXE
code=\$?
after=\$(stty -g)
echo "\$code" >"$work/code"
[ "\$before" = "\$after" ] && echo same >"$work/stty"
sleep 30
SCRIPT
t new-session -d -s update -x 80 -y 25 "bash $work/run.sh"

wait_for " ZAMP Files Path : "
pane | head -1 | grep -qF " ZAMP Disk Update Program " || fail "no title on the double box"
pane | grep -qF "This program will install the new ZAMP snippets for February, 1995." || fail "no introduction"
t send-keys -t update Enter
wait_for "VIEW : NEWFOR.311"
wait_for "WHAT IS NEW IN THE DEMO PACKAGE"
t send-keys -t update Escape
for ((i = 0; i < 200; i++)); do
  [ -f "$work/code" ] && break
  sleep 0.05
done
[ -f "$work/code" ] || fail "the program did not end after Esc"
[ "$(cat "$work/code")" = 0 ] || fail "exit code $(cat "$work/code")"
[ -f "$work/stty" ] || fail "the terminal settings were not put back"

# The collection: every archive tests OK, with the members and titles the
# demo's update gives; the plain MISC.ZMP is untouched; nothing is left over.
cd "$work/ZAMP"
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
[ ! -e "$work/RUN/ZAMP9502.DDD" ] || fail "the extracted package is still there"
ls "$work/RUN" | grep -q '\.PAS$' && fail "a member file was left in the current directory"
cd "$work"

# A file size limit (ulimit -f) hit while the package is extracted: SIGXFSZ
# ends the program, with the terminal as it was (settings, the alternate
# screen left, the cursor shown).
mkdir -p "$work/LIMITED"
cp "$exe" "$work/LIMITED/ZAMP9502.EXE"
cat >"$work/limited.sh" <<SCRIPT
cd "$work/LIMITED"
before=\$(stty -g)
(ulimit -c 0 -f 1; ZAMP="$work/ZAMP" exec ./ZAMP9502.EXE)
code=\$?
after=\$(stty -g)
echo "\$code" >"$work/limited-code"
[ "\$before" = "\$after" ] && echo same >"$work/limited-stty"
sleep 30
SCRIPT
session=limited
t new-session -d -s limited -x 80 -y 25 "bash $work/limited.sh"
for ((i = 0; i < 200; i++)); do
  [ -f "$work/limited-code" ] && break
  sleep 0.05
done
[ -f "$work/limited-code" ] || fail "the program did not end at the file size limit"
[ "$(cat "$work/limited-code")" = $((128 + $(kill -l XFSZ))) ] || fail "exit code $(cat "$work/limited-code") at the file size limit"
[ -f "$work/limited-stty" ] || fail "the terminal settings were not put back after SIGXFSZ"
modes=$(t display-message -p -t limited 'alternate #{alternate_on} cursor #{cursor_flag}')
[ "$modes" = "alternate 0 cursor 1" ] || fail "after SIGXFSZ the terminal shows $modes"
echo "OK"
