#!/usr/bin/env bash
# The packages made a second time equal the first ones byte for byte. The
# second build starts from a clone of the same commit (plus the changes not
# yet committed), checked out under umask 077, and runs scripts/package
# there: in another folder (on another file system when /dev/shm has room),
# at another time, with another time zone, locale and umask, without a
# compiler cache. Compared are the packages, SHA256SUMS and BUILDINFO, and
# the programs the Linux and Windows builds leave at the top of their
# folders (unstripped). A difference names the file and the first member
# that differs: diffoscope's report, or cmp and the archive listings.
# Usage: rebuild_test.sh FIRST_PACKAGES_DIR   (made by the checkout this script is in)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
first=$(realpath "${1:?usage: $0 FIRST_PACKAGES_DIR}")
# Folder sizes and the order of folder entries differ between file systems.
base=/tmp
if [ -w /dev/shm ] && [ "$(stat -f -c %T /dev/shm)" != "$(stat -f -c %T "$root")" ] &&
  [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt 1000000 ]; then
  base=/dev/shm
fi
work=$(mktemp -d "$base/stayvo-rebuild.XXXXXX")
trap 'rm -rf --one-file-system "$work"' EXIT
trap 'exit 1' INT TERM
failures=0
fail() { echo "FAIL - $*"; failures=$((failures + 1)); }

# The first difference between two files: diffoscope's report (it names the
# member), else cmp, the archive listings and which members differ.
explain() {
  local a="$1" b="$2" x="$work/explain"
  if command -v diffoscope >/dev/null; then
    timeout -k 10 300 diffoscope --no-progress --text - "$a" "$b" 2>&1 | head -n 80
    return
  fi
  cmp "$a" "$b" | head -n 1
  rm -rf "$x" && mkdir -p "$x/a" "$x/b"
  case "$a" in
    *.deb)
      diff <(dpkg-deb -c "$a") <(dpkg-deb -c "$b") | head -n 20
      dpkg-deb -R "$a" "$x/a" && dpkg-deb -R "$b" "$x/b" ;;
    *.zip)
      diff <(zipinfo -T -l "$a" | tail -n +2) <(zipinfo -T -l "$b" | tail -n +2) | head -n 20
      unzip -q "$a" -d "$x/a" && unzip -q "$b" -d "$x/b" ;;
  esac
  diff -r -q --no-dereference "$x/a" "$x/b" | head -n 20
}

# --- The second build.
src="$work/src"
commit=$(git -C "$root" rev-parse HEAD) || { fail "$root is not a git checkout"; exit 1; }
(
  umask 077
  git clone --quiet --shared --no-checkout "$root" "$src" &&
    git -C "$src" checkout --quiet --detach "$commit" || exit 1
  # The changes not yet committed, so that both builds see the same files.
  cd "$root" || exit 1
  { git diff -z --name-only HEAD && git ls-files -z --others --exclude-standard; } |
  while IFS= read -r -d '' file; do
    if [ -e "$file" ] || [ -L "$file" ]; then
      cp -P --parents -- "$file" "$src/" || exit 1
    else
      rm -f -- "$src/$file"
    fi
  done
) || { fail "the clone of $root could not be made"; exit 1; }

started=$SECONDS
(
  cd "$src" && umask 077 &&
    exec env -u CMAKE_C_COMPILER_LAUNCHER -u CMAKE_CXX_COMPILER_LAUNCHER CCACHE_DISABLE=1 \
      TZ='<+1345>-13:45' LC_ALL=C LANG=C ./scripts/package
) >"$work/package.log" 2>&1 || {
  tail -n 40 "$work/package.log"
  fail "the second build failed"
  exit 1
}
echo "the second build took $((SECONDS - started)) s"
second="$src/build/packages"

# --- The packages, their sums and BUILDINFO.
[ -s "$first/SHA256SUMS" ] && [ -s "$first/BUILDINFO" ] || fail "the first build has no SHA256SUMS or BUILDINFO"
for file in "$first"/* "$second"/*; do
  name=${file##*/}
  if [ "$file" != "$first/$name" ]; then
    [ -e "$first/$name" ] || fail "only the second build made $name"
    continue
  fi
  if [ ! -e "$second/$name" ]; then
    fail "only the first build made $name"
  elif cmp -s "$first/$name" "$second/$name"; then
    echo "ok   - $name is the same in both builds"
  else
    fail "$name differs between the builds"
    explain "$first/$name" "$second/$name"
  fi
done

# --- The programs as the builds leave them, unstripped: every executable at
# the top of build/linux and build/win32 (build/linux/stayvo, Stayvo.exe, ...).
for build in linux win32; do
  programs=0
  while IFS= read -r -d '' program; do
    name=${program##*/}
    programs=$((programs + 1))
    if cmp -s "$root/build/$build/$name" "$program"; then
      echo "ok   - build/$build/$name is the same in both builds"
    else
      fail "build/$build/$name differs between the builds"
      explain "$root/build/$build/$name" "$program"
    fi
  done < <(find "$src/build/$build" -maxdepth 1 -type f -perm -u+x -print0 | sort -z)
  [ "$programs" -gt 0 ] || fail "the second build left no program in build/$build"
done

[ "$failures" -eq 0 ] && sed 's/^/  /' "$first/SHA256SUMS"
echo "rebuild: $failures failed"
[ "$failures" -eq 0 ]
