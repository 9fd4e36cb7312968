#!/usr/bin/env bash
# The Windows packages under Wine, in a fresh prefix, on a private Xvfb display
# with a tray host, inside a network namespace of the test's own:
#   the installer with /S puts Stayvo.exe, hilfe\, the Start-menu entry and
#   the uninstall entry in place; the installed exe starts, docks its icon and
#   finds its help; the uninstaller with /S removes the files, the shortcut,
#   the uninstall entry and the user's "Stayvo" Run value;
#   the portable zip's exe, unpacked anywhere, finds its help beside it.
# Usage: windows_test.sh Stayvo-<v>-setup.exe Stayvo-<v>-win32.zip stayvo_poke.exe
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
setup_exe="$(realpath "$1")"
zip_file="$(realpath "$2")"
poke_exe="$(realpath "$3")"
# shellcheck source=scripts/lib/windows.sh
source "$here/../../scripts/lib/windows.sh"
# shellcheck source=tests/win32/wine-lib.sh
source "$here/../win32/wine-lib.sh"
for tool in wine trayer xdotool xwininfo unzip; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

work="$(mktemp -d /tmp/stayvo-wpkg.XXXXXX)"
export WINEPREFIX="$work/prefix"
stayvo_windows_env
stayvo_windows_home "$work"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  netns_run_end
  netns_stop
  display_stop
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT

utf16_text() { iconv -f UTF-16LE -t UTF-8 "$1" | tr -d '\0'; }
wreg() { netns_wine_run reg "$@" >/dev/null 2>&1; }
absent() { ! "$@"; }
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Stayvo'

stayvo_windows_prefix "$WINEPREFIX" || { echo "FAIL: the Wine prefix could not be made"; exit 1; }
display_start || exit $?
netns_start || exit $?
sandbox_start_tray /dev/null || true
# The shell opens .html pages with the poke, which notes the page it got.
wreg add 'HKLM\Software\Classes\.html' /ve /d StayvoTest.Page /f
wreg add 'HKLM\Software\Classes\StayvoTest.Page\shell\open\command' /ve /f \
  /d "\"$(windows_path "$poke_exe")\" opened \"$(windows_path "$work/opened.txt")\" \"%1\""

# run_and_open_help EXE FOLDER_OF_EXE: starts the exe, checks its icon and that
# its help button hands the shell the page beside it, and closes it again.
run_and_open_help() {
  local exe="$1" folder="$2" what="$3" pid opened
  rm -f "$work/opened.txt"
  ( cd "$work" && netns_wine_run "$exe" >>"$work/stayvo.log" 2>&1 ) &
  pid=$!
  pids+=("$pid")
  if ! netns_wine_run "$poke_exe" wait; then
    echo "FAIL: $what: Stayvo.exe did not open its window"
    FAILURES=$((FAILURES + 1))
    return
  fi
  check "$what: the tray icon is shown" wait_for 10 has_icon
  netns_wine_run "$poke_exe" click-help
  check "$what: the help page is found and opened" wait_for 10 test -s "$work/opened.txt"
  opened="$(utf16_text "$work/opened.txt" 2>/dev/null || true)"
  check "$what: the page beside the program is opened ($opened)" \
    test "${opened,,}" = "${folder,,}\\hilfe\\index.html"
  netns_wine_run "$poke_exe" close
  check "$what: the program ends" wait_for 15 bash -c "! kill -0 $pid 2>/dev/null"
}

# --- The installer.
program_dir="$WINEPREFIX/drive_c/Program Files/Stayvo"
netns_wine_run "$setup_exe" /S >"$work/setup.log" 2>&1
check "the silent setup ends with 0" test $? -eq 0
check "Stayvo.exe is in Program Files\\Stayvo" test -s "$program_dir/Stayvo.exe"
check "hilfe\\ is beside it" test -s "$program_dir/hilfe/index.html"
check "the uninstaller is beside it" test -s "$program_dir/Uninstall.exe"
shortcut="$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Stayvo/Stayvo.lnk' | head -n1)"
check "the Start-menu entry exists (${shortcut#"$WINEPREFIX/"})" test -n "$shortcut"
check "the programs list has an uninstall entry" wreg query "$uninstall_key" /v UninstallString

run_and_open_help 'C:\Program Files\Stayvo\Stayvo.exe' 'C:\Program Files\Stayvo' "installed"

# --- The uninstaller, with an autostart value of the user's.
wreg add "$run_key" /v Stayvo /d '"C:\Program Files\Stayvo\Stayvo.exe" /AUTOSTART' /f
wreg add "$run_key" /v Other /d 'C:\other.exe' /f
# The uninstaller copies itself away and returns at once: wait for its end.
netns_wine_run "$program_dir/Uninstall.exe" /S >"$work/uninstall.log" 2>&1
gone() { [ ! -e "$program_dir/Stayvo.exe" ] && [ ! -e "$program_dir/Uninstall.exe" ]; }
wait_for 30 gone
# Its last steps (folder, shortcuts, registry) follow: wait for every Wine
# program to end.
timeout 60 wineserver -w
check "the uninstaller removes Stayvo.exe, hilfe\\ and itself" \
  bash -c "[ ! -e '$program_dir/Stayvo.exe' ] && [ ! -e '$program_dir/hilfe' ] && [ ! -e '$program_dir/Uninstall.exe' ]"
check "the program folder is gone" test ! -e "$program_dir"
check "the Start-menu entry is gone" test ! -e "$shortcut"
check "the Start-menu folder is gone" test ! -e "$(dirname "$shortcut")"
check "the uninstall entry is gone" absent wreg query "$uninstall_key"
check "the user's Stayvo Run value is gone" absent wreg query "$run_key" /v Stayvo
check "other Run values stay" wreg query "$run_key" /v Other
wreg delete "$run_key" /v Other /f

# --- The portable zip, unpacked into a folder of its own.
portable="$work/Mein Ordner"
mkdir -p "$portable"
unzip -q "$zip_file" -d "$portable"
top="$(find "$portable" -mindepth 1 -maxdepth 1 -type d | head -n1)"
check "the zip holds Stayvo.exe and hilfe\\ side by side" \
  bash -c "[ -s '$top/Stayvo.exe' ] && [ -s '$top/hilfe/index.html' ]"
run_and_open_help "$(windows_path "$top/Stayvo.exe")" "$(windows_path "$top")" "zip"

echo "windows packages: $FAILURES failed"
[ "$FAILURES" -eq 0 ]
