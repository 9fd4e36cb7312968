#!/bin/bash
# Start-up without a display, and before any tray host is there.
source "$(dirname "$0")/lib.sh"

# No display at all, and a display that names no server: one line on
# stderr, no toolkit trace, a non-zero exit. Nothing else is needed for this.
no_display() {
  local err status lines
  err=$(mktemp)
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$BINARY" 2>"$err" >/dev/null
  status=$?
  lines=$(wc -l <"$err")
  echo "     exit $status, stderr: $(head -c 200 "$err")"
  grep -q "keine grafische Oberfläche" "$err" && [ "$lines" -eq 1 ] && [ "$status" -ne 0 ]
  local ok=$?
  rm -f "$err"
  return $ok
}
[ -x "$BINARY" ] || { echo "FAIL: no program at $BINARY"; exit 1; }
check "no DISPLAY: one line on stderr and a non-zero exit" no_display
check "a DISPLAY without a server: the same" no_display DISPLAY=:8765

[ "$FAILURES" -eq 0 ] || finish
require Xvfb trayer xdotool xwininfo ip
setup
start_x
make_namespace
write_ini 6 0
start_app
sleep 2
check "the program runs without a tray host" app_running
check "no tray icon while there is no tray" no_tray_icon
start_tray
check "the icon docks once the tray host comes up" wait_for 10 has_tray_icon
# The tray host restarts: the icon comes back in a new window.
kill "$TRAYER"
wait "$TRAYER" 2>/dev/null
check "the icon is gone with the tray host" wait_for 5 no_tray_icon
start_tray
check "the icon docks again in the new tray" wait_for 10 has_tray_icon
kill -TERM "$APP"
check "SIGTERM ends the program cleanly" app_ended 5
finish
