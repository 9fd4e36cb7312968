#!/bin/bash
# Started before any tray host is there, the icon docks once one comes up,
# and again after the tray host restarts.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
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
