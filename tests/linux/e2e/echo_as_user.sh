#!/bin/bash
# The real program started by an ordinary user (no capabilities, no account)
# in a namespace of its own whose ping sockets are closed, as on a stock
# Debian: the echoes go through the echo helper beside it, which alone may
# hold CAP_NET_RAW; the program never holds a capability, nor does a program
# it starts. Without the helper's capability one message says so, once, and
# the echoes start as soon as ping sockets are opened. With ping sockets open
# the helper is never started.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
require Xvfb trayer xdotool xwininfo tcpdump ip setpriv setcap sysctl
setup
start_x
start_tray
make_namespace
HELPER="$(dirname "$BINARY")/stayvo-echo"
[ -x "$HELPER" ] || { echo "FAIL: no echo helper beside $BINARY"; exit 1; }
cp -r "$(dirname "$BINARY")/hilfe" "$TMP/prog/"
mkdir -p "$TMP/bin"
# Stands in for the desktop's opener: records the capabilities it started with.
printf '#!/bin/sh\ngrep -E "^Cap(Inh|Prm|Eff|Amb)" /proc/$$/status >"%s"\n' \
  "$TMP/bin/opener.caps" >"$TMP/bin/xdg-open"
chmod 755 "$TMP/bin/xdg-open"

ping_sockets() {  # ping_sockets open|closed: for this namespace only
  local range="1 0"
  [ "$1" = open ] && range="0 2147483647"
  ip netns exec "$NETNS" sysctl -q -w net.ipv4.ping_group_range="$range"
}

# start_as_user: the program as the ordinary user, inside the namespace. Its
# files are handed over first: a chown drops a file capability.
start_as_user() {
  sandbox_as_user
  ip netns exec "$NETNS" "${AS_USER[@]}" "${APP_ENV[@]}" PATH="$TMP/bin:$PATH" \
    "$TMP/prog/stayvo" >>"$TMP/app.log" 2>&1 &
  APP=$!
}

# Windows of ours that are neither the tray icon nor the options window: the
# message.
notices() {
  local id x y w h m count=0 icon
  icon=$(tray_icon)
  for id in $(xdotool search --onlyvisible --class stayvo 2>/dev/null); do
    [ "$id" = "$icon" ] && continue
    read -r x y w h m < <(geometry "$id")
    [ "$w" = 322 ] && [ "$h" = 193 ] && continue
    count=$((count + 1))
  done
  echo "$count"
}
has_notice() { [ "$(notices)" -ge 1 ]; }

# Samples every thread of the program each 0.2 s; any capability is written down.
watch_capabilities() {
  while kill -0 "$APP" 2>/dev/null; do
    grep -HE '^Cap(Prm|Eff|Amb):' /proc/"$APP"/task/*/status 2>/dev/null |
      grep -v '0000000000000000$' >>"$TMP/held.caps"
    sleep 0.2
  done
}

stop_app() {
  kill -TERM "$APP"
  check "$1: SIGTERM ends the program cleanly" app_ended 5
}

# 1. Ping sockets closed, the helper with cap_net_raw in its permitted set.
ping_sockets closed
write_ini 0 1
sandbox_app_env "$TMP"
chmod 755 "$TMP"
sandbox_give_to_user "$TMP/prog" "$TMP/home" "$TMP/runtime" "$TMP/bin"
setcap cap_net_raw+p "$TMP/prog/stayvo-echo" || { echo "FAIL: setcap"; exit 1; }
touch "$TMP/held.caps"
start_as_user
runs_as_user() { [ "$(stat -c %u /proc/"$APP" 2>/dev/null)" = "$SANDBOX_UID" ]; }
check "the program runs as the ordinary user" wait_for 5 runs_as_user
watch_capabilities &
check "the tray icon appears" wait_for 10 has_tray_icon
read -r sent letters < <(echoes 5)
check "the helper sends about one echo a second (saw $sent in 5 s)" in_range "$sent" 3 6
check "every echo carries 64 capital letters ($letters of $sent)" test "$letters" = "$sent"
check "no message while echoes can be sent" test "$(notices)" = 0
click_tray 3
check "a right click shows the options window" wait_for 5 has_options_window
# Btn 2 ("Hilfe") lies at 268, 44, 49 x 37 in the window.
xdotool mousemove --window "$(options_window)" 292 62 click 1
check "the help button starts the opener" wait_for 5 test -s "$TMP/bin/opener.caps"
check "the opener started with no capability" \
  bash -c "! grep -v '0000000000000000\$' '$TMP/bin/opener.caps'"
check "no thread of the program ever held a capability" \
  bash -c "! grep . '$TMP/held.caps'"
stop_app "with the helper"

# 2. The helper without its capability: no way to send.
setcap -r "$TMP/prog/stayvo-echo"
start_as_user
check "the message appears when auto-ping starts" wait_for 10 has_notice
read -r sent letters < <(echoes 3)
check "no echo can go out (saw $sent)" test "$sent" = 0
check "the program runs on behind the message" app_running
ping_sockets open
read -r sent letters < <(echoes 4)
check "ping sockets opened while the message shows: echoes start (saw $sent in 4 s)" \
  in_range "$sent" 2 5
ping_sockets closed
click_tray 1
sleep 0.5
click_tray 1
sleep 1
check "switching auto-ping off and on again shows no second message" test "$(notices)" = 1
stop_app "without the capability"

# 3. Ping sockets open: the helper is never started.
printf '#!/bin/sh\ntouch "%s"\nexit 1\n' "$TMP/bin/helper.started" >"$TMP/prog/stayvo-echo"
chmod 755 "$TMP/prog/stayvo-echo"
ping_sockets open
start_as_user
check "the tray icon appears" wait_for 10 has_tray_icon
read -r sent letters < <(echoes 5)
check "ping sockets send about one echo a second (saw $sent in 5 s)" in_range "$sent" 3 6
check "the helper was never started" test ! -e "$TMP/bin/helper.started"
check "no message" test "$(notices)" = 0
stop_app "with ping sockets"
finish
