#!/bin/bash
# The compositor's close on Wayland: sway without a screen, and "swaymsg
# kill", which is sway's close (Mod+Shift+q). With the icon docked (a
# StatusNotifier watcher on the session bus) it hides the options window;
# with no tray host it is refused, as the window is the only way in. Either
# way the program runs on, exactly as with the close box on X11, and
# SIGTERM still ends it. The compositor, the tray host and the program run
# as the test's ordinary user.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
require sway swaymsg dbus-daemon gdbus setpriv ip
"$PYTHON" -c 'import dbus, gi' 2>/dev/null || skip "python3-dbus or python3-gi is not installed"
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 ||
  skip "qt6-wayland is not installed"
setup
make_namespace
write_ini 6 0
sandbox_as_user
chmod 755 "$TMP"
sandbox_give_to_user "$TMP/prog" "$TMP/home" "$TMP/runtime"
USER_ENV=(env -i PATH=/usr/bin:/bin HOME="$TMP/home" XDG_RUNTIME_DIR="$TMP/runtime")

# A compositor without a screen; its sockets lie in the runtime folder.
echo "output HEADLESS-1 resolution 1024x768" >"$TMP/sway.config"
background "${AS_USER[@]}" "${USER_ENV[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman \
  WLR_LIBINPUT_NO_DEVICES=1 sway -c "$TMP/sway.config" >"$TMP/sway.log" 2>&1
sway_socket() { compgen -G "$TMP/runtime/sway-ipc.*.sock" | head -n 1; }
wayland_socket() { compgen -G "$TMP/runtime/wayland-*" | grep -v '\.lock$' | head -n 1; }
wait_for 10 bash -c "[ -n \"\$(compgen -G '$TMP/runtime/wayland-*')\" ] && [ -n \"\$(compgen -G '$TMP/runtime/sway-ipc.*.sock')\" ]" ||
  { echo "FAIL: sway did not start"; sed 's/^/  | /' "$TMP/sway.log"; exit 1; }
SWAYSOCK=$(sway_socket)
WAYLAND=$(basename "$(wayland_socket)")

swaymsg_() { "${AS_USER[@]}" "${USER_ENV[@]}" swaymsg -s "$SWAYSOCK" "$@"; }
# The options window, mapped by the compositor: a view of app id "stayvo".
window_shown() {
  swaymsg_ -t get_tree | "$PYTHON" -c '
import json, sys
def views(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from views(child)
sys.exit(0 if any(v.get("app_id") == "stayvo" and v.get("visible") for v in views(json.load(sys.stdin))) else 1)'
}
window_gone() { ! window_shown; }
close_window() { swaymsg_ '[app_id="stayvo"] kill' >/dev/null; }

# start_program BUS: the program on the compositor, in the namespace, as the user.
start_program() {
  : >"$TMP/app.log"
  ip netns exec "$NETNS" "${AS_USER[@]}" "${USER_ENV[@]}" WAYLAND_DISPLAY="$WAYLAND" \
    XDG_CONFIG_HOME="$TMP/home/.config" DBUS_SESSION_BUS_ADDRESS="$1" \
    "$TMP/prog/stayvo" >>"$TMP/app.log" 2>&1 &
  APP=$!
}

# ----- no tray host: the close is refused -----
start_program "unix:path=$TMP/no-session-bus"
check "without a tray host the options window shows within 7 s" wait_for 7 window_shown
close_window
sleep 2
check "the compositor's close is refused while no tray host is there" window_shown
check "and the program runs on" app_running
kill -TERM "$APP"
check "SIGTERM ends it cleanly" app_ended 5

# ----- the icon docked: the close hides the window -----
# The session bus: dbus-daemon runs under no uid without an account, and lets
# in no other uid it cannot look up, so it runs as root and takes the user's
# clients anonymously.
BUS="unix:path=$TMP/session-bus"
cat >"$TMP/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>$BUS</listen>
  <auth>ANONYMOUS</auth>
  <allow_anonymous/>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
background dbus-daemon --config-file="$TMP/bus.conf" --nofork >"$TMP/dbus.log" 2>&1
wait_for 5 test -S "$TMP/session-bus" || { echo "FAIL: dbus-daemon did not start"; cat "$TMP/dbus.log"; exit 1; }
chmod 666 "$TMP/session-bus"
background "${AS_USER[@]}" "${USER_ENV[@]}" DBUS_SESSION_BUS_ADDRESS="$BUS" "$PYTHON" \
  "$E2E_DIR/sni_watcher.py" "$TMP/home/items" "$BUS" >"$TMP/watcher.log" 2>&1
wait_for 5 grep -q ready "$TMP/watcher.log" || { echo "FAIL: the watcher did not start"; cat "$TMP/watcher.log"; exit 1; }

start_program "$BUS"
check "the program registers its item with the watcher" wait_for 10 test -s "$TMP/home/items"
ITEM=$(head -n1 "$TMP/home/items")
context_menu() {
  "${AS_USER[@]}" "${USER_ENV[@]}" gdbus call --address "$BUS" --dest "$ITEM" \
    --object-path /StatusNotifierItem --method org.kde.StatusNotifierItem.ContextMenu 0 0 >/dev/null
}
sleep 6  # past the grace period for a missing tray host: nothing shows by itself
check "with the icon docked no window shows by itself" window_gone
context_menu
check "ContextMenu shows the options window" wait_for 5 window_shown
close_window
check "the compositor's close hides the window" wait_for 5 window_gone
sleep 2
check "and the program runs on" app_running
context_menu
check "the window comes back on the next ContextMenu" wait_for 5 window_shown
close_window
check "and hides again on the next close" wait_for 5 window_gone
kill -TERM "$APP"
check "SIGTERM ends it cleanly" app_ended 5
finish
