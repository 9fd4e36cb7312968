#!/bin/bash
# The real program in a real XSMP session (xsm): a checkpoint from xsm's
# dialog (save type "Both", as a log-out asks), one from its signal and a
# log-out that another client cancels leave the program running with its
# icon and its echoes; the session's end, xsm's shutdown, ends it cleanly
# and removes the icon. xsm's protocol trace shows that each request reached
# the program and was answered.
# usage: session_xsm.sh path/to/stayvo path/to/logout_canceller
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
CANCELLER=${2:-}
require Xvfb trayer xsm iceauth stdbuf xdotool xwininfo tcpdump ip
[ -x "$CANCELLER" ] || skip "no logout_canceller (libsm-dev is not installed)"
setup
CANCELLER=$(for_user "$CANCELLER")
start_x
start_tray
make_namespace
open_ping_sockets
write_ini 0 1

# Manager and clients share HOME and XDG_RUNTIME_DIR: that is where ICE looks
# for the manager's authority file. The start-up file replaces xsm's default
# clients (a window manager and smproxy) with nothing.
echo true >"$TMP/home/.xsmstartup"
HOME="$TMP/home" XDG_RUNTIME_DIR="$TMP/runtime" background "${AS_USER[@]}" stdbuf -oL xsm -verbose >"$TMP/xsm.log" 2>&1
XSM=${SANDBOX_PIDS[-1]}
wait_for 10 grep -q '^setenv SESSION_MANAGER' "$TMP/xsm.log" || { echo "FAIL: xsm did not start"; exit 1; }
# Only the file socket reaches into the namespace.
MANAGER=$(sed -n 's/^setenv SESSION_MANAGER //p' "$TMP/xsm.log" | tr ',' '\n' | grep '^unix/')
ip netns exec "$NETNS" "${AS_USER[@]}" env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM SESSION_MANAGER="$MANAGER" \
  DISPLAY="$DISPLAY" HOME="$TMP/home" XDG_CONFIG_HOME="$TMP/home/.config" \
  XDG_RUNTIME_DIR="$TMP/runtime" DBUS_SESSION_BUS_ADDRESS="unix:path=$TMP/no-session-bus" \
  "$TMP/prog/stayvo" >>"$TMP/app.log" 2>&1 &
APP=$!

check "the tray icon appears" wait_for 10 has_tray_icon
# xsm asks every client that joins for a first save.
joined() { grep -q 'received SAVE YOURSELF DONE' "$TMP/xsm.log"; }
check "the program joins the session and answers its first save request" wait_for 10 joined
CLIENT=$(sed -n 's/.*sent REGISTER CLIENT REPLY \[Client Id = \(.*\)\]/\1/p' "$TMP/xsm.log")
# saves_done: how many save requests the program has answered.
saves_done() { grep -c "Client Id = $CLIENT, received SAVE YOURSELF DONE \[Success = True\]" "$TMP/xsm.log"; }
at_least() { [ "$("$2")" -ge "$1" ]; }
sent_to_program() { grep -q "Client Id = $CLIENT, sent $1" "$TMP/xsm.log"; }
runs_on() {  # runs_on after-what
  sleep 0.5
  check "after $1 the program runs on" app_running
  check "after $1 the icon stays" has_tray_icon
  read -r sent letters < <(echoes 3)
  check "after $1 the echoes go on (saw $sent in 3 s)" in_range "$sent" 2 4
}

xsm_window() { xdotool search --onlyvisible --name "^$1\$" | head -n1; }
click_in() {  # click_in window-name x% y% [button action]: xsm's windows have no frames
  local x y w h m
  read -r x y w h m < <(geometry "$(xsm_window "$1")")
  xdotool mousemove $((x + w * $2 / 100)) $((y + h * $3 / 100)) sleep 0.2 "${4:-click}" 1
}
# The main window's Checkpoint button (bottom left of its four), then in its
# dialog a session name (typed with the pointer on the field: without a
# window manager the keyboard follows the pointer) and the dialog's
# Checkpoint button (bottom left); save type "Both" and interaction "Any"
# are the dialog's defaults.
click_in 'xsm: Default' 23 74
wait_for 5 xsm_window Checkpoint >/dev/null
click_in Checkpoint 58 12
xdotool type --delay 50 probe
click_in Checkpoint 19 89
check "xsm's dialog sent the program a save request of type Both" wait_for 5 \
  sent_to_program "SAVE YOURSELF \[Save Type = Both, Shutdown = False"
checkpoint_done() { at_least 2 saves_done && sent_to_program "SAVE COMPLETE"; }
check "the program answered it and xsm completed the checkpoint" wait_for 5 checkpoint_done
kill -USR1 "$XSM"
check "a checkpoint on xsm's signal was answered as well" wait_for 5 at_least 3 saves_done
runs_on "the checkpoints"

# A log-out that another client cancels: xsm's Shutdown menu (pressed on
# the button, released on its first entry "With Checkpoint"), then the
# dialog's Shutdown button where the Checkpoint button was.
background "${AS_USER[@]}" env HOME="$TMP/home" XDG_RUNTIME_DIR="$TMP/runtime" \
  SESSION_MANAGER="$MANAGER" "$CANCELLER" >"$TMP/canceller.log" 2>&1
wait_for 5 grep -q joined "$TMP/canceller.log" || { echo "FAIL: the canceller did not join"; exit 1; }
read -r x y w h m < <(geometry "$(xsm_window 'xsm: probe')")
xdotool mousemove $((x + w * 70 / 100)) $((y + h * 74 / 100)) sleep 0.2 mousedown 1 sleep 0.5 \
  mousemove $((x + w * 70 / 100)) $((y + h + 11)) sleep 0.2 mouseup 1
wait_for 5 xsm_window Shutdown >/dev/null
click_in Shutdown 19 89
check "xsm asked the program to save for a log-out" wait_for 5 \
  sent_to_program "SAVE YOURSELF \[Save Type = Both, Shutdown = True"
check "the other client cancelled it" wait_for 5 grep -q cancelled "$TMP/canceller.log"
check "xsm told the program the log-out is cancelled" wait_for 5 sent_to_program "SHUTDOWN CANCELLED"
runs_on "the cancelled log-out"

# xsm ends the session on SIGTERM: a save request with shutdown, then "die".
kill -TERM "$XSM"
check "the session's end ends the program cleanly" app_ended 15
check "xsm told the program to end" sent_to_program DIE
check "the session's end removed the icon" no_tray_icon
[ "$FAILURES" -gt 0 ] && sed 's/^/  xsm | /' "$TMP/xsm.log"
finish
