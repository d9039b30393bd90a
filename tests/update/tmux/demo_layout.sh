# Sourced by the update program's tmux tests, after $exe, $zmp and $demo are
# set: lay_out_demo DIR lays the demo out in DIR with the files scripts/demo.sh
# makes, the program in a folder of its own (DIR/RUN with ZAMP9502.EXE and
# NEWFOR.311, DIR/ZAMP the collection), where scripts/demo.sh puts the
# program beside the collection.
lay_out_demo() {
  mkdir -p "$1/RUN"
  cp "$exe" "$1/RUN/ZAMP9502.EXE"
  sed 's/$/\r/' "$demo/NEWFOR.311" >"$1/RUN/NEWFOR.311"
  bash "$demo/make-collection.sh" "$zmp" "$1/ZAMP" >/dev/null
}
