#!/bin/bash
# No tray host at all: within 6 s the options window is shown, and its close
# box is refused while no host is there. A tray started later docks the icon
# and the window goes back to hiding on its close box.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
require Xvfb trayer openbox wmctrl xdotool xwininfo ip
setup
start_x
start_window_manager
make_namespace
write_ini 6 0
start_app
sleep 2
check "no window in the first seconds: a tray may still come" bash -c '! xdotool search --onlyvisible --class stayvo >/dev/null'
check "without a tray host the options window shows within 6 s" wait_for 4 has_options_window
check "it is titled Stayvo" bash -c 'xdotool search --onlyvisible --name "^Stayvo$" >/dev/null'
window=$(options_window)
wmctrl -i -c "$window"
sleep 1
check "its close box is refused while no tray host is there" has_options_window
check "the program runs on" app_running

start_tray
check "a tray started later docks the icon" wait_for 10 has_tray_icon
window=$(options_window)
wmctrl -i -c "$window"
check "with a tray host the close box hides the window again" wait_for 5 window_hidden "$window"
kill -TERM "$APP"
check "SIGTERM ends the program cleanly" app_ended 5
finish
