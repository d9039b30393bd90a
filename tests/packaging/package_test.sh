#!/usr/bin/env bash
# package_test.sh BUILD_DIR SOURCE_DIR DEBIAN_VERSION PROGRAM...
#
# The install and the Debian package of an already built tree:
# 1. cmake --install into a scratch prefix: the programs in bin, their pages
#    in share/man/man1 (man finds them), the documentation in share/doc/zamp.
# 2. cpack builds zamp_DEBIAN_VERSION_ARCH.deb from the same tree (no new
#    build); dpkg -x unpacks it into a scratch root, whose files must be
#    exactly the expected ones: the programs stripped, the pages and the
#    changelog compressed with gzip -9n, the copyright file beside the docs.
# 3. The unpacked programs run: each --version, zmp l on a test archive, zmp
#    pack with the zamp9502 beside it, zamp9502 without a terminal, and the
#    program so packed on the demo in a real terminal (tmux).
# 4. lintian, when installed, finds no error; its warnings are shown.
set -euo pipefail

build=$1
source=$2
debian_version=$3
shift 3
programs=("$@")
version=${debian_version%-*}
if ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "dpkg-deb is not installed: no Debian system, no package to test"
  exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
check_man() {  # check_man MANPATH PROGRAM: man shows the program's page
  local shown
  shown=$(MANPATH=$1 MANWIDTH=80 man -P cat "$2" 2>&1) || { fail "man $2: $shown"; return; }
  grep -q "^NAME" <<<"$shown" || fail "man $2 shows no NAME section"
  grep -q "zamp $version" <<<"$shown" || fail "man $2 does not show the release zamp $version"
}

echo "== cmake --install into a scratch prefix"
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" || { cat "$scratch/install.log"; exit 1; }
for program in "${programs[@]}"; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program not installed"
  [ -f "$prefix/share/man/man1/$program.1.gz" ] || fail "share/man/man1/$program.1.gz not installed"
  check_man "$prefix/share/man" "$program"
done
for doc in README.md platform.md copyright; do
  [ -f "$prefix/share/doc/zamp/$doc" ] || fail "share/doc/zamp/$doc not installed"
done
[ ! -e "$prefix/share/doc/zamp/changelog.Debian.gz" ] || fail "a plain install carries the package's changelog"

echo "== cpack"
arch=$(dpkg --print-architecture)
deb=$scratch/out/zamp_${debian_version}_${arch}.deb
(cd "$build" && cpack -B "$scratch/out") >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; exit 1; }
[ -f "$deb" ] || { cat "$scratch/cpack.log"; ls "$scratch/out"; echo "FAIL: no $(basename "$deb")"; exit 1; }
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
dpkg-deb -f "$deb" Package Version Architecture Depends Installed-Size
[ "$(dpkg-deb -f "$deb" Version)" = "$debian_version" ] || fail "the package's version is not $debian_version"
dpkg-deb -f "$deb" Depends | grep -q "libc6" || fail "the package's dependencies name no libc6"

echo "== its files"
root=$scratch/root
dpkg -x "$deb" "$root"
dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }'
expected=(./usr/share/doc/zamp/README.md ./usr/share/doc/zamp/platform.md
          ./usr/share/doc/zamp/copyright ./usr/share/doc/zamp/changelog.Debian.gz)
for program in "${programs[@]}"; do
  expected+=("./usr/bin/$program" "./usr/share/man/man1/$program.1.gz")
done
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$files" != "$wanted" ]; then
  fail "the package's files differ from the expected ones:"
  diff <(echo "$wanted") <(echo "$files") || true
fi
dpkg-deb -c "$deb" | awk '$2 != "root/root" { print }' | grep . && fail "files not owned by root"
for program in "${programs[@]}"; do
  binary=$root/usr/bin/$program
  if readelf -S "$binary" | grep -q '\.symtab'; then fail "usr/bin/$program is not stripped"; fi
  check_man "$root/usr/share/man" "$program"
done
for gz in "$root"/usr/share/man/man1/*.gz "$root"/usr/share/doc/zamp/changelog.Debian.gz; do
  gzip -t "$gz" || fail "$gz is no gzip file"
  # gzip -n: no file name (flag bit 3) and no time stamp (bytes 4 to 7).
  header=$(od -An -tx1 -N8 "$gz" | tr -d ' \n')
  [ "${header:6:10}" = "0000000000" ] || fail "$(basename "$gz") carries a name or time stamp ($header)"
done

echo "== the unpacked programs"
bin=$root/usr/bin
for program in "${programs[@]}"; do
  shown=$("$bin/$program" --version)
  [ "$shown" = "$program $version" ] || fail "$program --version says \"$shown\", not \"$program $version\""
done
listing=$("$bin/zmp" l "$source/tests/archive/data/small.zmp") || fail "zmp l failed"
grep -q "^Members: 3$" <<<"$listing" || fail "zmp l does not list the 3 members: $listing"
"$bin/zmp" pack "$source/demo/package.manifest" -o "$scratch/ZAMP9502.EXE" >/dev/null ||
  fail "zmp pack does not find the zamp9502 beside it"
"$bin/zmp" l "$scratch/ZAMP9502.EXE" | grep -q "^Members: " || fail "the packed program lists no package"
set +e
message=$("$bin/zamp9502" </dev/null 2>&1)
status=$?
set -e
[ $status -eq 1 ] && grep -q "needs a terminal" <<<"$message" ||
  fail "zamp9502 without a terminal: exit $status, \"$message\""

# The demo's run in a real terminal, with the update program the unpacked
# zmp packed from the unpacked zamp9502.
if [ -f "$scratch/ZAMP9502.EXE" ]; then
  set +e
  bash "$source/tests/update/tmux/demo_run.sh" "$scratch/ZAMP9502.EXE" "$bin/zmp" "$source/demo" \
    >"$scratch/demo_run.log" 2>&1
  status=$?
  set -e
  case $status in
    0) echo "the packaged programs ran the demo in tmux" ;;
    77) echo "tmux is not installed: the demo run in a terminal is left out" ;;
    *) cat "$scratch/demo_run.log"; fail "the packaged programs failed the demo run in tmux" ;;
  esac
fi

echo "== lintian"
if command -v lintian >/dev/null 2>&1; then
  lintian --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || true
  grep -v "running with root privileges" "$scratch/lintian.log" || true
  grep -q "^E: " "$scratch/lintian.log" && fail "lintian reports errors"
  echo "lintian: $(grep -c '^E: ' "$scratch/lintian.log") errors, $(grep -c '^W: ' "$scratch/lintian.log") warnings"
else
  echo "lintian is not installed: not run"
fi

if [ $failures -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "the install and the package are complete"
