# The packages users install, made with CPack from the two builds. Sourced by
# scripts/package and scripts/test.
#   stayvo_package_linux OUT     build/linux's program as OUT/stayvo_<version>_<arch>.deb
#   stayvo_package_windows OUT   build/win32's Stayvo.exe as OUT/Stayvo-<version>-setup.exe
#                                and OUT/Stayvo-<version>-win32.zip
# Each builds what it needs first. CPack works in <build>/cpack; only the
# finished packages are copied to OUT.
STAYVO_ROOT="${STAYVO_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"

# cpack_into BUILD_DIR OUT GENERATORS PATTERN...: runs cpack and copies what
# it made to OUT.
stayvo_cpack_into() {
  local build_dir="$1" out="$2" generators="$3" pattern
  shift 3
  rm -rf "$build_dir/cpack"
  (cd "$build_dir" && cpack -G "$generators" -B "$build_dir/cpack") >"$build_dir/cpack.log" 2>&1 || {
    cat "$build_dir/cpack.log"
    return 1
  }
  mkdir -p "$out"
  for pattern in "$@"; do
    # shellcheck disable=SC2086
    cp -f "$build_dir"/cpack/$pattern "$out/" || return 1
  done
}

stayvo_package_linux() {
  local out="$1"
  stayvo_build_linux stayvo || return 1
  stayvo_cpack_into "$STAYVO_ROOT/build/linux" "$out" DEB 'stayvo_*.deb'
}

stayvo_package_windows() {
  local out="$1" build_dir="$STAYVO_ROOT/build/win32"
  source "$STAYVO_ROOT/scripts/lib/windows.sh" || return 1
  stayvo_windows_build "$build_dir" >/dev/null || return 1
  stayvo_cpack_into "$build_dir" "$out" "NSIS;ZIP" 'Stayvo-*-setup.exe' 'Stayvo-*-win32.zip'
}
