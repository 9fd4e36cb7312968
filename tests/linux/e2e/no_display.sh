#!/bin/bash
# Started without a usable display, the program says so in one line on
# stderr (no toolkit trace) and exits non-zero. Needs neither root nor X.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

no_display() {
  local err status lines
  err="$TMP/stderr"
  # A copy without settings file: should a display answer after all, it
  # starts with auto-ping off and is ended by the timeout.
  "${AS_USER[@]}" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" timeout 10 "$TMP/prog/stayvo" \
    2>"$err" >/dev/null
  status=$?
  lines=$(wc -l <"$err")
  echo "     exit $status, stderr: $(head -c 200 "$err")"
  grep -q "keine grafische Oberfläche" "$err" && [ "$lines" -eq 1 ] && [ "$status" -ne 0 ]
}
[ -x "$BINARY" ] || { echo "FAIL: no program at $BINARY"; exit 1; }
setup
check "no DISPLAY" no_display
free=8765
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done
check "a DISPLAY without a server" no_display DISPLAY=":$free"
finish
