#!/bin/bash
# The session's end with both of the program's windows open, in a real XSMP
# session (xsm): the options window and the info dialog shown, then xsm's
# shutdown. The program ends cleanly all the same: once with its icon
# docked, once with no tray host, where the options window refuses the
# user's close and only the session's own request may end it. xsm and the
# program run as the test's ordinary user.
# usage: session_windows.sh path/to/stayvo
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
require Xvfb trayer xsm stdbuf xdotool xwininfo setpriv ip
setup
start_x
make_namespace
write_ini 6 0
sandbox_as_user
chmod 755 "$TMP"
sandbox_give_to_user "$TMP/prog" "$TMP/home" "$TMP/runtime"
USER_ENV=(env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" HOME="$TMP/home" XDG_RUNTIME_DIR="$TMP/runtime")
# No default clients of xsm's own (a window manager and smproxy).
"${AS_USER[@]}" sh -c "echo true >'$TMP/home/.xsmstartup'"

info_dialog() { xdotool search --onlyvisible --name '^Info .* Stayvo$' 2>/dev/null | head -n 1; }
has_info_dialog() { [ -n "$(info_dialog)" ]; }
no_window_shown() { ! has_options_window && ! has_info_dialog; }

# session_end_with_both_windows WHAT: starts xsm and the program in its
# session, opens both windows (the options window from the tray icon when
# there is one, by itself when there is none), ends the session.
session_end_with_both_windows() {
  local what=$1 log="$TMP/xsm-$1.log" xsm manager client
  background "${AS_USER[@]}" "${USER_ENV[@]}" stdbuf -oL xsm -verbose >"$log" 2>&1
  xsm=${SANDBOX_PIDS[-1]}
  wait_for 10 grep -q '^setenv SESSION_MANAGER' "$log" || { echo "FAIL: xsm did not start"; exit 1; }
  # Only the file socket reaches into the namespace.
  manager=$(sed -n 's/^setenv SESSION_MANAGER //p' "$log" | tr ',' '\n' | grep '^unix/')
  ip netns exec "$NETNS" "${AS_USER[@]}" "${USER_ENV[@]}" SESSION_MANAGER="$manager" \
    XDG_CONFIG_HOME="$TMP/home/.config" DBUS_SESSION_BUS_ADDRESS="unix:path=$TMP/no-session-bus" \
    "$TMP/prog/stayvo" >>"$TMP/app.log" 2>&1 &
  APP=$!
  joined() { grep -q 'received SAVE YOURSELF DONE' "$log"; }
  check "$what: the program joins the session" wait_for 10 joined
  client=$(sed -n 's/.*sent REGISTER CLIENT REPLY \[Client Id = \(.*\)\]/\1/p' "$log")

  if [ -n "$TRAYER" ]; then
    check "$what: the tray icon appears" wait_for 10 has_tray_icon
    click_tray 3
  fi
  check "$what: the options window is shown" wait_for 8 has_options_window
  # Btn 5 ("Info") lies at 268, 4, 49 x 37.
  sleep 0.5
  xdotool mousemove --window "$(options_window)" 292 22 click 1
  check "$what: the info dialog is shown beside it" wait_for 5 has_info_dialog
  check "$what: the options window stays shown" has_options_window

  # xsm ends the session on SIGTERM: a save request with shutdown, then "die".
  kill -TERM "$xsm"
  check "$what: the session's end ends the program cleanly" app_ended 15
  check "$what: xsm told the program to end" grep -q "Client Id = $client, sent DIE" "$log"
  check "$what: no window of it is left" no_window_shown
  [ -n "$TRAYER" ] && check "$what: the icon is gone" no_tray_icon
  if [ "$FAILURES" -gt 0 ]; then sed 's/^/  xsm | /' "$log"; fi
  wait "$xsm" 2>/dev/null
}

start_tray
session_end_with_both_windows "icon docked"
kill "$TRAYER"
wait "$TRAYER" 2>/dev/null
TRAYER=""
session_end_with_both_windows "no tray host"
finish
