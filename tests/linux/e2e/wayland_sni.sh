#!/bin/bash
# The real program on a Wayland compositor without any X server: it picks
# Qt's Wayland platform by itself, its tray icon is a StatusNotifierItem,
# Activate switches auto-ping, ContextMenu shows the window. With an X
# display as well, it stays on X11.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
require weston dbus-daemon gdbus tcpdump ip
"$PYTHON" -c 'import dbus, gi' 2>/dev/null || skip "python3-dbus or python3-gi is not installed"
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 ||
  skip "qt6-wayland is not installed"
setup
make_namespace
open_ping_sockets
write_ini 0 0

# A compositor without a screen; its socket lies in the runtime folder.
background "${AS_USER[@]}" env -u DISPLAY XDG_RUNTIME_DIR="$TMP/runtime" weston --backend=headless-backend.so \
  --socket=wayland-stayvo --idle-time=0 >"$TMP/weston.log" 2>&1
wait_for 10 test -S "$TMP/runtime/wayland-stayvo" || { echo "FAIL: weston did not start"; exit 1; }

start_session_bus
WATCHER=$(for_user "$E2E_DIR/sni_watcher.py")
background "${AS_USER[@]}" "$PYTHON" "$WATCHER" "$TMP/items" "$BUS" >"$TMP/watcher.log" 2>&1
wait_for 5 grep -q ready "$TMP/watcher.log" || { echo "FAIL: the watcher did not start"; exit 1; }

# Only WAYLAND_DISPLAY: no DISPLAY, no platform chosen. WAYLAND_DEBUG logs
# the protocol, so the window's creation shows in the program's output.
ip netns exec "$NETNS" "${AS_USER[@]}" env -u DISPLAY -u QT_QPA_PLATFORM -u SESSION_MANAGER \
  WAYLAND_DISPLAY=wayland-stayvo WAYLAND_DEBUG=client HOME="$TMP/home" \
  XDG_CONFIG_HOME="$TMP/home/.config" XDG_RUNTIME_DIR="$TMP/runtime" DBUS_SESSION_BUS_ADDRESS="$BUS" \
  "$TMP/prog/stayvo" >"$TMP/app.log" 2>&1 &
APP=$!

check "the program registers its item with the watcher" wait_for 10 test -s "$TMP/items"
check "it runs on Wayland" grep -q 'wl_compositor' "$TMP/app.log"
ITEM=$(head -n1 "$TMP/items")
item() {  # item method args...
  gdbus call --address "$BUS" --dest "$ITEM" --object-path /StatusNotifierItem --method "$@"
}
window_created() { grep -q 'xdg_toplevel@[0-9]*\.set_title("Stayvo")' "$TMP/app.log"; }

read -r sent letters < <(echoes 2)
check "no echoes while auto-ping is off (saw $sent)" test "$sent" = 0
item org.kde.StatusNotifierItem.Activate 0 0 >/dev/null
read -r sent letters < <(echoes 4)
check "Activate switches auto-ping on (saw $sent echoes in 4 s)" in_range "$sent" 2 5
item org.kde.StatusNotifierItem.Activate 0 0 >/dev/null
sleep 0.5
read -r sent letters < <(echoes 2)
check "Activate again switches it off (saw $sent)" test "$sent" = 0

check "no window before the menu request" bash -c "! grep -q 'xdg_toplevel@[0-9]*\.set_title' '$TMP/app.log'"
item org.kde.StatusNotifierItem.ContextMenu 0 0 >/dev/null
check "ContextMenu shows the options window" wait_for 5 window_created
check "the window asks for its fixed size" bash -c \
  "grep -q 'set_min_size(322, 193)' '$TMP/app.log' && grep -q 'set_max_size(322, 193)' '$TMP/app.log'"

kill -TERM "$APP"
check "SIGTERM ends the program cleanly" app_ended 5

# With an X display as well, X11 stays the platform.
start_x
start_tray
: >"$TMP/app.log"
ip netns exec "$NETNS" "${AS_USER[@]}" env -u QT_QPA_PLATFORM -u SESSION_MANAGER DISPLAY="$DISPLAY" \
  WAYLAND_DISPLAY=wayland-stayvo WAYLAND_DEBUG=client HOME="$TMP/home" \
  XDG_CONFIG_HOME="$TMP/home/.config" XDG_RUNTIME_DIR="$TMP/runtime" \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$TMP/no-session-bus" "$TMP/prog/stayvo" >"$TMP/app.log" 2>&1 &
APP=$!
check "with DISPLAY set as well the icon docks in the X tray" wait_for 10 has_tray_icon
check "and nothing talks to the compositor" bash -c "! grep -q wl_compositor '$TMP/app.log'"
kill -TERM "$APP"
check "SIGTERM ends it cleanly" app_ended 5
finish
