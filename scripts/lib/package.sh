# The packages users install, made with CPack from the two builds. Sourced by
# scripts/package and scripts/test.
#   stayvo_package_linux OUT     build/linux's program as OUT/stayvo_<version>_<arch>.deb
#   stayvo_package_windows OUT   build/win32's Stayvo.exe as OUT/Stayvo-<version>-setup.exe
#                                and OUT/Stayvo-<version>-win32.zip
#   stayvo_package_sums OUT      OUT/SHA256SUMS of the packages and OUT/BUILDINFO,
#                                the versions of the tools that built them
# Each builds what it needs first. CPack works in <build>/cpack; only the
# finished packages are copied to OUT. The same commit gives the same bytes:
# each runs in the fixed surroundings of stayvo_package_env.
STAYVO_ROOT="${STAYVO_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"

# The Debian packages whose versions BUILDINFO lists.
STAYVO_BUILDINFO_PACKAGES=(
  gcc-12 g++-12 libc6-dev libstdc++-12-dev binutils
  gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix mingw-w64-i686-dev binutils-mingw-w64-i686
  nsis cmake ninja-build qt6-base-dev qt6-base-dev-tools dpkg-dev
)

# The time of the last commit (or SOURCE_DATE_EPOCH when the caller sets
# it), UTC: the zip stores local times; one locale and umask; no compiler
# flags from the environment, which cmake would take into a new build
# folder. Meant for a subshell.
stayvo_package_env() {
  if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$STAYVO_ROOT" log -1 --format=%ct 2>/dev/null) && [ -n "$SOURCE_DATE_EPOCH" ] || {
      echo "no commit to take the time from: set SOURCE_DATE_EPOCH" >&2
      return 1
    }
  fi
  export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C.UTF-8 LANG=C.UTF-8
  unset LANGUAGE CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
  umask 022
}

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

# CPack counts into Installed-Size each folder's size as the file system
# gives it (4 KiB on ext4, other sizes on tmpfs or btrfs). dpkg-deb packs
# cpack's package again with the size counted as dpkg-gencontrol does: files
# and links by their size in KiB rounded up, every other entry as 1; the
# md5sums sorted by path.
stayvo_deb_repack() {
  local deb="$1" dir="$2" size
  rm -rf "$dir"
  dpkg-deb -R "$deb" "$dir" || return 1
  size=$(find "$dir" -path "$dir/DEBIAN" -prune -o -printf '%y %s\n' |
    awk '$1 == "f" || $1 == "l" { kib += int(($2 + 1023) / 1024); next } { kib += 1 } END { print kib }')
  sed -i "s/^Installed-Size: .*/Installed-Size: $size/" "$dir/DEBIAN/control" &&
    LC_ALL=C sort -k 2 -o "$dir/DEBIAN/md5sums" "$dir/DEBIAN/md5sums" &&
    dpkg-deb --root-owner-group --build "$dir" "$deb" >/dev/null || return 1
  rm -rf "$dir"
}

stayvo_package_linux() (
  local out="$1" deb
  stayvo_package_env || return 1
  stayvo_build_linux stayvo || return 1
  stayvo_cpack_into "$STAYVO_ROOT/build/linux" "$out" DEB 'stayvo_*.deb' || return 1
  for deb in "$out"/stayvo_*.deb; do
    stayvo_deb_repack "$deb" "$STAYVO_ROOT/build/linux/deb-repack" || return 1
  done
)

# CPack writes the zip's entries in the order the file system lists them:
# zip writes them again in sorted order, without the extra fields for Unix
# owners and times (each entry keeps its DOS time, which is UTC here).
stayvo_zip_repack() {
  local zip dir="$2"
  zip=$(realpath "$1") || return 1
  rm -rf "$dir" && mkdir -p "$dir" && unzip -q "$zip" -d "$dir" || return 1
  find "$dir" -depth -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} + && rm -f "$zip" || return 1
  (cd "$dir" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | zip -q -X -@ "$zip") || return 1
  rm -rf "$dir"
}

stayvo_package_windows() (
  local out="$1" build_dir="$STAYVO_ROOT/build/win32" zip
  stayvo_package_env || return 1
  source "$STAYVO_ROOT/scripts/lib/windows.sh" || return 1
  stayvo_windows_build "$build_dir" Stayvo >/dev/null || return 1
  stayvo_cpack_into "$build_dir" "$out" "NSIS;ZIP" 'Stayvo-*-setup.exe' 'Stayvo-*-win32.zip' || return 1
  for zip in "$out"/Stayvo-*-win32.zip; do
    stayvo_zip_repack "$zip" "$build_dir/zip-repack" || return 1
  done
)

stayvo_package_sums() (
  local out="$1" commit pkg version
  stayvo_package_env || return 1
  cd "$out" || return 1
  find . -maxdepth 1 -type f ! -name SHA256SUMS ! -name BUILDINFO -printf '%f\n' | sort |
    xargs -r sha256sum >SHA256SUMS || return 1
  commit=$(git -C "$STAYVO_ROOT" rev-parse HEAD 2>/dev/null) || commit=unknown
  if [ "$commit" != unknown ] && [ -n "$(git -C "$STAYVO_ROOT" status --porcelain 2>/dev/null)" ]; then
    commit="$commit with changes not committed"
  fi
  {
    echo "Source: stayvo"
    echo "Commit: $commit"
    echo "Source-Date-Epoch: $SOURCE_DATE_EPOCH"
    echo "Build-Architecture: $(dpkg --print-architecture)"
    echo "Installed-Build-Depends:"
    for pkg in "${STAYVO_BUILDINFO_PACKAGES[@]}"; do
      version=$(dpkg-query -W -f='${Version}' "$pkg" 2>/dev/null)
      echo " $pkg (= ${version:-not installed})"
    done
  } >BUILDINFO
)
