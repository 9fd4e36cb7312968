#!/usr/bin/env bash
# Stayvo.exe end to end under Wine: on a private Xvfb display with a tray
# host, inside a network namespace of its own in which the probe host is
# loopback. Watches its echo requests with tcpdump, clicks its tray icon,
# takes the icon away as a restarting shell would, and ends it as a task
# manager does. The program lies in a folder named in Cyrillic letters, as
# under a Windows user name outside the ANSI code page: it must save its
# interval there, find its help page there and write a Run value naming it.
# Usage: e2e.sh Stayvo.exe stayvo_poke.exe
# STAYVO_SCREENSHOT=file.png also saves a picture of the options window.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tests/win32/wine-lib.sh
source "$here/wine-lib.sh"
# A German Windows (date and time in the status bar) where glibc knows the
# German locale: Wine takes its locale from the name, but maps file names
# through glibc's, and the program's folder here is not ASCII.
if locale -a 2>/dev/null | grep -qiE '^de_DE\.utf-?8$'; then
  STAYVO_WINE_LOCALE="${STAYVO_E2E_LOCALE:-de_DE.UTF-8}"
else
  STAYVO_WINE_LOCALE="${STAYVO_E2E_LOCALE:-C.UTF-8}"
fi

stayvo_exe="$1"
poke_exe="$(realpath "$2")"
wine_require_prefix
for tool in trayer xdotool xwininfo tcpdump; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

work="$(mktemp -d)"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # A Run value left behind would start the program with the next wineboot.
  if [ -n "${STAYVO_NETNS:-}" ]; then
    netns_wine_run reg delete 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v Stayvo /f
    netns_wine_run reg delete 'HKLM\Software\Classes\.html' /f
    netns_wine_run reg delete 'HKLM\Software\Classes\StayvoTest.Page' /f
  fi >/dev/null 2>&1 || true
  netns_run_end
  netns_stop
  display_stop
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT


display_start || exit $?
netns_start || exit $?

sandbox_start_tray /dev/null || true

# The program, its help page and its settings beside it, with a line written
# by hand, in "Programs of Dmitri".
app="$work/Программы Дмитрия"
mkdir -p "$app/hilfe"
cp "$stayvo_exe" "$app/Stayvo.exe"
printf '<html><body>Hilfe</body></html>\n' >"$app/hilfe/index.html"
printf '; von Hand: jede Sekunde pingen\r\n[Options]\r\nInterval=0\r\nPingOnStartup=1\r\n' \
  >"$app/Stayvo.ini"

# Wine's name for a path on the Unix side (drive Z: is /).
# A UTF-16LE file as UTF-8, without its NULs.
utf16_text() { iconv -f UTF-16LE -t UTF-8 "$1" | tr -d '\0'; }

ip netns exec "$STAYVO_NETNS" tcpdump -i lo -n -l -tt -U -A 'icmp[icmptype] = icmp-echo' \
  >"$work/echoes.txt" 2>"$work/tcpdump.log" &
pids+=($!)
sleep 1

# The shell opens .html pages with the poke, which notes the page it got.
netns_wine_run reg add 'HKLM\Software\Classes\.html' /ve /d StayvoTest.Page /f >/dev/null 2>&1
netns_wine_run reg add 'HKLM\Software\Classes\StayvoTest.Page\shell\open\command' /ve /f \
  /d "\"$(windows_path "$poke_exe")\" opened \"$(windows_path "$work/opened.txt")\" \"%1\"" \
  >/dev/null 2>&1

( cd "$app" && netns_wine_run Stayvo.exe >"$work/stayvo.log" 2>&1 ) &
stayvo_pid=$!
pids+=("$stayvo_pid")

netns_wine_run "$poke_exe" wait || { echo "FAIL: Stayvo.exe did not open its window"; exit 1; }

echo_count() { grep -c 'ICMP echo request.*length 72' "$work/echoes.txt" || true; }

check "the tray icon is shown" wait_for 10 has_icon

# PingOnStartup=1 with the 0:01 interval: about one echo a second, 64 letters each.
start=$(echo_count)
sleep 5
sent=$(($(echo_count) - start))
check "about one 64-letter echo a second while auto-ping is on ($sent in 5 s)" \
  test "$sent" -ge 3 -a "$sent" -le 7
check "every echo goes to the probe host's loopback address" \
  bash -c "! grep 'echo request' '$work/echoes.txt' | grep -v '127.0.0.1 > 127.0.0.1'"
cp "$work/echoes.txt" "$work/echoes-now.txt"
requests=$(grep -c 'ICMP echo request' "$work/echoes-now.txt" || true)
letters=$(grep -cE '[A-Z]{64}' "$work/echoes-now.txt" || true)
check "every echo carries 64 capital letters" test "$letters" -eq "$requests"

# A left click on the icon switches auto-ping off.
xdotool mousemove --window "$(tray_icon)" 10 15 click 1
sleep 1.5
before=$(echo_count)
sleep 3
check "no echo after the left click" test "$(echo_count)" -eq "$before"

# A right click shows the options window.
xdotool mousemove --window "$(tray_icon)" 10 15 click 3
options_shown() {
  local window
  for window in $(xdotool search --name '^Stayvo$' 2>/dev/null); do
    [ "$(xwininfo -id "$window" | awk '/Map State/ { print $3 }')" = IsViewable ] && return 0
  done
  return 1
}
check "the right click shows the options window" wait_for 5 options_shown
if [ -n "${STAYVO_SCREENSHOT:-}" ] && command -v import >/dev/null; then
  sleep 1
  window=$(xdotool search --name '^Stayvo$' | while read -r w; do
    [ "$(xwininfo -id "$w" | awk '/Map State/ { print $3 }')" = IsViewable ] && echo "$w"; done | head -n1)
  import -window "$window" -frame "$STAYVO_SCREENSHOT" 2>/dev/null \
    || import -window "$window" "$STAYVO_SCREENSHOT"
  echo "screenshot: $STAYVO_SCREENSHOT"
fi

# The help button finds the page beside the program and hands the shell its
# full path.
netns_wine_run "$poke_exe" click-help
check "the help page is found and opened" wait_for 10 test -s "$work/opened.txt"
opened="$(utf16_text "$work/opened.txt" 2>/dev/null || true)"
check "the shell is given the help page's path ($opened)" \
  test "$opened" = "$(windows_path "$app/hilfe/index.html")"

# Ticking autostart writes a Run value that names this very program.
netns_wine_run "$poke_exe" click-autostart
run_value_written() {
  netns_wine_run "$poke_exe" run-value >"$work/run.bin" 2>/dev/null
}
check "ticking autostart writes the Run value" wait_for 10 run_value_written
run_value="$(utf16_text "$work/run.bin")"
check "the Run value's text names the program and the switch ($run_value)" \
  test "$run_value" = "\"$(windows_path "$app/Stayvo.exe")\" /AUTOSTART"
named="${run_value#\"}"
named="${named%%\" /AUTOSTART}"
named="${named#Z:}"
check "the file the Run value names exists" test -f "${named//\\//}"
netns_wine_run "$poke_exe" click-autostart
run_value_gone() { ! netns_wine_run "$poke_exe" run-value >/dev/null 2>&1; }
check "clearing autostart deletes the Run value" wait_for 10 run_value_gone

# A new interval is saved in the settings file beside the program.
netns_wine_run "$poke_exe" select-interval 3
check "the chosen interval is saved beside the program" \
  wait_for 10 grep -q '^Interval=3' "$app/Stayvo.ini"

# The shell forgets the icon, then announces its restart: the icon returns.
netns_wine_run "$poke_exe" drop-icon
check "the icon is gone when the shell drops it" wait_for 5 has_no_icon
netns_wine_run "$poke_exe" shell-restarted
check "the icon is back after TaskbarCreated" wait_for 5 has_icon

# A bare WM_CLOSE from another program (a task manager) ends Stayvo.
netns_wine_run "$poke_exe" close
ended() { ! kill -0 "$stayvo_pid" 2>/dev/null; }
check "a WM_CLOSE from outside ends the program" wait_for 15 ended
status=0
wait "$stayvo_pid" || status=$?
check "the program exits with 0 (got $status)" test "$status" -eq 0
check "the tray icon is removed" has_no_icon
check "Stayvo.ini keeps the hand-written line" grep -q '^; von Hand: jede Sekunde pingen' "$app/Stayvo.ini"
check "Stayvo.ini keeps its settings" grep -q '^PingOnStartup=1' "$app/Stayvo.ini"
check "no settings file is written anywhere else" \
  test "$(find "$work" -name '*.ini' | wc -l)" -eq 1

# A host that never answers: every second an echo waits its 500 ms. The
# window still answers at once, and the session's end ends the program.
ip netns exec "$STAYVO_NETNS" sysctl -q -w net.ipv4.icmp_echo_ignore_all=1
printf '[Options]\r\nInterval=0\r\nPingOnStartup=1\r\n' >"$app/Stayvo.ini"
( cd "$app" && netns_wine_run Stayvo.exe >>"$work/stayvo.log" 2>&1 ) &
stayvo_pid=$!
pids+=("$stayvo_pid")
netns_wine_run "$poke_exe" wait || { echo "FAIL: Stayvo.exe did not open its window again"; exit 1; }
check "the icon is shown again" wait_for 10 has_icon
start=$(echo_count)
check "the window answers at once while echoes wait on a silent host" \
  netns_wine_run "$poke_exe" responsive
check "echoes went out meanwhile ($(( $(echo_count) - start )))" test "$(echo_count)" -gt "$start"
netns_wine_run "$poke_exe" end-session || true
check "the end of the session ends the program during the probes" wait_for 5 ended
check "the tray icon is removed at the session's end" has_no_icon

echo "end to end: $FAILURES failed"
[ "$FAILURES" -eq 0 ]
