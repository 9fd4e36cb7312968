# The Windows build: Stayvo.exe cross-built with MinGW-w64 (i686, static) and
# its tests run under Wine. Sourced by scripts/test and scripts/run.
#   stayvo_windows_build DIR [TARGET...]
#                              configure and build Stayvo.exe and the Windows
#                              tests (or only the targets named)
#   stayvo_windows_test DIR    run them in a fresh Wine prefix; prints a summary
#   stayvo_windows_run DIR     start DIR/Stayvo.exe under Wine on this display
# STAYVO_SCREENSHOT=file.png makes the end-to-end test save the options window.
STAYVO_ROOT="${STAYVO_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
# shellcheck source=common.sh
declare -F stayvo_configure >/dev/null || source "$STAYVO_ROOT/scripts/lib/common.sh"

stayvo_windows_env() {
  export WINEARCH=win32
  export WINEDEBUG=-all
  # No Mono or Gecko installer dialogs, and no debugger: a crash exits with 5.
  # No menu builder: an installer's shortcuts would become menu entries,
  # icons and .directory files in the home's desktop menus.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d;winemenubuilder.exe=d"
}

# stayvo_windows_home PREFIX: a home and XDG folders inside a throw-away
# prefix, so that Wine links its Desktop and Documents there and caches
# nothing in the caller's home.
stayvo_windows_home() {
  export HOME="$1/home" XDG_CONFIG_HOME="$1/home/.config" XDG_DATA_HOME="$1/home/.local/share" \
    XDG_CACHE_HOME="$1/home/.cache"
  mkdir -p "$HOME"
}

stayvo_windows_build() {
  local build_dir="$1" targets=()
  [ $# -gt 1 ] && targets=(--target "${@:2}")
  stayvo_configure "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$STAYVO_ROOT/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DSTAYVO_BUILD_TESTS=ON || return 1
  cmake --build "$build_dir" -j "$(stayvo_jobs)" "${targets[@]}" || return 1
  echo "built $build_dir/Stayvo.exe"
}

# A new 32-bit prefix; Wine draws window frames itself (no window manager).
# Debian's Wine does not find the fonts of fonts-wine (MS Sans Serif, Tahoma,
# Marlett for the title-bar buttons) by itself: they go into the prefix's
# font folder, where it looks.
stayvo_windows_prefix() {
  local prefix="$1"
  mkdir -p "$prefix"
  WINEPREFIX="$prefix" DISPLAY="" timeout -k 10 180 wineboot --init >/dev/null 2>&1 || return 1
  if [ -d /usr/share/wine/fonts ]; then
    cp -n /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
  fi
  WINEPREFIX="$prefix" DISPLAY="" timeout -k 10 60 \
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || return 1
  # Windows has Arial, Times New Roman and Courier New; the Liberation fonts
  # have their metrics, so texts wrap as they do there.
  printf '%s\r\n' 'REGEDIT4' '' '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
    '"Arial"="Liberation Sans"' '"Times New Roman"="Liberation Serif"' \
    '"Courier New"="Liberation Mono"' >"$prefix/drive_c/fonts.reg"
  WINEPREFIX="$prefix" DISPLAY="" timeout -k 10 60 \
    wine regedit /S 'C:\fonts.reg' >/dev/null 2>&1 || return 1
  WINEPREFIX="$prefix" wineserver -w
}

stayvo_windows_test() {
  local build_dir="$1"
  command -v wine >/dev/null || { echo "wine is not installed"; return 1; }
  [ -f "$build_dir/Stayvo.exe" ] || { echo "no $build_dir/Stayvo.exe: build it first"; return 1; }
  (
    stayvo_windows_env
    prefix="$(mktemp -d /tmp/stayvo-wineprefix.XXXXXX)"
    export WINEPREFIX="$prefix"
    stayvo_windows_home "$prefix"
    log="$prefix.ctest.log"
    cleanup() {
      wineserver -k 2>/dev/null || true
      wineserver -w 2>/dev/null || true
      rm -rf "$prefix" "$log"
    }
    trap cleanup EXIT
    echo "Wine prefix $prefix"
    stayvo_windows_prefix "$prefix" || { echo "the Wine prefix could not be made"; exit 1; }
    # Tests that need a display start their own; none may reach the user's.
    unset DISPLAY
    (cd "$build_dir" && ctest --output-on-failure --timeout 300) 2>&1 | tee "$log"
    rc=${PIPESTATUS[0]}
    line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
    total=$(sed -nE 's/.* failed out of ([0-9]+).*/\1/p' <<<"$line")
    bad=$(sed -nE 's/.* ([0-9]+) tests? failed out of.*/\1/p' <<<"$line")
    skipped=$(grep -cE '\*\*\*Skipped|Not Run .*Skipped' "$log" || true)
    if [ -z "$total" ]; then
      echo "windows: 0 passed, 1 failed"
      exit 1
    fi
    echo "windows: $((total - bad - skipped)) passed, $bad failed, $skipped skipped"
    exit "$rc"
  )
}

stayvo_windows_run() {
  local build_dir="$1"
  [ -n "${DISPLAY:-}" ] || { echo "Stayvo.exe needs a display (DISPLAY is not set)"; return 1; }
  stayvo_windows_env
  # A prefix of its own beside the build, made once.
  export WINEPREFIX="${WINEPREFIX:-$build_dir/wineprefix}"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Making the Wine prefix $WINEPREFIX ..."
    stayvo_windows_prefix "$WINEPREFIX" || return 1
  fi
  echo "Starting $build_dir/Stayvo.exe (it lives in the tray; Stayvo.ini is written beside it)"
  (cd "$build_dir" && exec wine ./Stayvo.exe)
}
