#!/usr/bin/env bash
# Lays out the demo collection (demo/collection.list) in DIR with the
# archive tool: make-collection.sh ZMP DIR
set -euo pipefail
zmp=$1
dir=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$dir"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

title_of() {
  case $1 in
    CRC.ZMP) echo "16/32 BIT CRC ROUTINES" ;;
    SORTING.ZMP) echo "SORTING ROUTINES" ;;
    STRINGS.ZMP) echo "STRING HANDLING ROUTINES" ;;
    DIRS.ZMP) echo "DIRECTORY HANDLING ROUTINES" ;;
    FILES.ZMP) echo "FILE HANDLING ROUTINES" ;;
    *) echo "UNKNOWN TITLE" ;;
  esac
}

trim() {
  local s=$1
  s=${s#"${s%%[![:space:]]*}"}
  s=${s%"${s##*[![:space:]]}"}
  printf '%s' "$s"
}

declare -A count=()
while IFS='|' read -r archive file key subject from; do
  archive=$(trim "$archive")
  case $archive in '' | '#'*) continue ;; esac
  file=$(trim "$file")
  key=$(trim "$key")
  subject=$(trim "$subject")
  from=$(trim "$from")
  n=$(( ${count[$archive]:-0} + 1 ))
  count[$archive]=$n
  member=$(printf '%04d.PAS' "$n")
  cp "$here/$file" "$stage/$member"
  "$zmp" a "$dir/$archive" "$stage/$member" --crlf --key "$key" --category "$archive" \
    --subject "$subject" --from "$from" --title "$(title_of "$archive")" >/dev/null
  rm -f "$stage/$member"
done < "$here/collection.list"
cp "$here/MISC.ZMP" "$dir/MISC.ZMP"
