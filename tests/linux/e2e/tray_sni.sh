#!/bin/bash
# The real program with a StatusNotifierItem host on D-Bus instead of an
# XEmbed tray: it registers its item, Activate switches auto-ping (the echoes
# start and the exported picture changes), ContextMenu shows the window (as
# KDE Plasma asks an item without a menu), and so does the opening of its
# one-entry menu and that entry (as Xfce, GNOME, LXQt and waybar show it).
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
require Xvfb trayer openbox wmctrl dbus-daemon gdbus xdotool xwininfo tcpdump ip
"$PYTHON" -c 'import dbus, gi' 2>/dev/null || skip "python3-dbus or python3-gi is not installed"
setup
start_x
start_window_manager
make_namespace
open_ping_sockets
write_ini 0 0

start_session_bus
WATCHER=$(for_user "$E2E_DIR/sni_watcher.py")
background "${AS_USER[@]}" "$PYTHON" "$WATCHER" "$TMP/items" "$BUS" >"$TMP/watcher.log" 2>&1
wait_for 5 grep -q ready "$TMP/watcher.log" || { echo "FAIL: the watcher did not start"; exit 1; }

# An XEmbed tray as well: with a host on the bus the icon must go there only.
start_tray
start_app "$BUS"
check "the program registers its item with the watcher" wait_for 10 test -s "$TMP/items"
ITEM=$(head -n1 "$TMP/items")
item() {  # item method args...
  gdbus call --address "$BUS" --dest "$ITEM" --object-path /StatusNotifierItem --method "$@"
}
property() { item org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$1"; }

check "no icon docks in the XEmbed tray as well" no_tray_icon
tool_tip_names_clicks() {
  property ToolTip | grep -q 'Stayvo - Links: AutoPing an/aus. Rechts: Optionen'
}
check "the tool tip names the program and the clicks" tool_tip_names_clicks
property IconPixmap >"$TMP/pixmap-off"
read -r sent letters < <(echoes 2)
check "no echoes while auto-ping is off (saw $sent)" test "$sent" = 0

item org.kde.StatusNotifierItem.Activate 0 0 >/dev/null
sleep 0.5
property IconPixmap >"$TMP/pixmap-on"
check "Activate changes the picture" bash -c "! cmp -s '$TMP/pixmap-off' '$TMP/pixmap-on'"
read -r sent letters < <(echoes 4)
check "Activate switches auto-ping on (saw $sent echoes in 4 s)" in_range "$sent" 2 5

item org.kde.StatusNotifierItem.Activate 0 0 >/dev/null
sleep 0.5
property IconPixmap >"$TMP/pixmap-off-again"
check "Activate again switches back to the off picture" cmp -s "$TMP/pixmap-off" "$TMP/pixmap-off-again"

check "the window is hidden before the menu request" bash -c "! xdotool search --onlyvisible --class stayvo >/dev/null"
item org.kde.StatusNotifierItem.ContextMenu 0 0 >/dev/null
check "ContextMenu shows the options window" wait_for 5 has_options_window
hide_window() {
  local window
  window=$(options_window) && wmctrl -i -c "$window"
  wait_for 5 bash -c "! xdotool search --onlyvisible --class stayvo >/dev/null"
}
check "the close box hides it" hide_window

MENU=$(property Menu | sed -E "s/.*objectpath '([^']*)'.*/\1/")
check "the item exports a menu ($MENU), not /NO_DBUSMENU" bash -c "[[ '$MENU' == /* && '$MENU' != /NO_DBUSMENU ]]"
menu() {  # menu method args...
  gdbus call --address "$BUS" --dest "$ITEM" --object-path "$MENU" --method "com.canonical.dbusmenu.$@"
}
LAYOUT=$(menu GetLayout 0 10 '[]')
ENTRIES=$(grep -o "'label': <'[^']*'>" <<<"$LAYOUT")
check "the menu has the one entry Optionen ($ENTRIES)" test "$ENTRIES" = "'label': <'Optionen'>"
menu AboutToShow 0 >/dev/null
check "the menu's opening shows the options window" wait_for 5 has_options_window
check "the close box hides it again" hide_window
ENTRY=$(grep -oE "\(([0-9]+), \{[^}]*'label': <'Optionen'>" <<<"$LAYOUT" | grep -oE '^\([0-9]+' | tr -d '(')
menu Event "$ENTRY" clicked '<0>' 0 >/dev/null
check "its entry (id $ENTRY) shows the options window" wait_for 5 has_options_window

kill -TERM "$APP"
check "SIGTERM ends the program cleanly" app_ended 5
finish
