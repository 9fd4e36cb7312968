#!/bin/bash
# The real program with an XEmbed tray (trayer) and a window manager, in a
# network namespace of its own: auto-ping at start sends one echo a second,
# the tray clicks switch it and open the window, the close box only hides,
# the settings file keeps its other lines, SIGTERM and the exit button end it.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
require Xvfb trayer openbox xdotool xwininfo xprop wmctrl import convert tcpdump ip
setup
start_x
start_window_manager
start_tray
make_namespace
open_ping_sockets
write_ini 0 1
start_app

check "the tray icon appears" wait_for 10 has_tray_icon
read -r sent letters < <(echoes 5)
check "auto-ping at start: about one echo a second (saw $sent in 5 s)" in_range "$sent" 3 6
check "every echo carries 64 capital letters ($letters of $sent)" test "$letters" = "$sent"
lamp=$(icon_lamp "$TMP/tray-on.png")
check "the icon shows auto-ping on (lamp: $lamp)" test "$lamp" = green

click_tray 1
sleep 1
lamp=$(icon_lamp "$TMP/tray-off.png")
check "a left click switches the icon to off (lamp: $lamp)" test "$lamp" = red
check "the two pictures differ" bash -c "! cmp -s <(convert '$TMP/tray-on.png' rgba:-) <(convert '$TMP/tray-off.png' rgba:-)"
read -r sent letters < <(echoes 3)
check "no echoes after switching off (saw $sent)" test "$sent" = 0

click_tray 3
check "a right click shows the options window" wait_for 5 has_options_window
sleep 0.5
check "no menu pops up beside it: the icon and the window only" \
  test "$(xdotool search --onlyvisible --class stayvo | wc -l)" = 2
window=$(options_window)
wmctrl -i -c "$window"
check "the close box hides the window" wait_for 5 window_hidden "$window"
sleep 1
check "the program runs on after the close box" app_running
check "the tray icon stays after the close box" has_tray_icon

check "Stayvo.ini keeps every line, Interval=0 included" cmp "$TMP/Stayvo.ini.before" "$TMP/prog/Stayvo.ini"

kill -TERM "$APP"
check "SIGTERM removes the tray icon" wait_for 5 no_tray_icon
check "SIGTERM ends the program cleanly" app_ended 5

# Once more, ended by the exit button.
start_app
check "started again, the icon appears" wait_for 10 has_tray_icon
click_tray 3
check "the window shows again" wait_for 5 has_options_window
window=$(options_window)
# Btn 0 ("Beenden") lies at 268, 88, 49 x 37 in the window.
xdotool mousemove --window "$window" 292 106 click 1
check "the exit button ends the program" app_ended 5
check "the exit button removed the tray icon" no_tray_icon
finish
