#!/bin/bash
# The real program in a real xfce4-panel (its system tray plugin, which hosts
# StatusNotifier items) on a private session bus: a right click on the icon
# opens the panel's menu of the item and with it the options window, a left
# click switches auto-ping, the end removes the item from the panel.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
require Xvfb xfce4-panel dbus-daemon gdbus xdotool xwininfo tcpdump ip convert
setup
start_x
make_namespace
open_ping_sockets
write_ini 0 1

# A panel of one plugin, the system tray, at the bottom of the screen: the
# panel reads it through xfconfd, which the bus starts on first use.
CONF="$TMP/home/.config/xfce4/xfconf/xfce-perchannel-xml"
mkdir -p "$CONF"
cat >"$CONF/xfce4-panel.xml" <<'EOT'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
EOT
sandbox_give_to_user "$TMP/home"
# A session bus on a file socket: abstract sockets do not reach into the namespace.
BUS="unix:path=$TMP/session-bus"
# The bus and what it starts (xfconfd) see the same home as the panel.
DESKTOP_ENV=(env -u SESSION_MANAGER HOME="$TMP/home" XDG_CONFIG_HOME="$TMP/home/.config"
  XDG_RUNTIME_DIR="$TMP/runtime" DBUS_SESSION_BUS_ADDRESS="$BUS")
background "${AS_USER[@]}" "${DESKTOP_ENV[@]}" dbus-daemon --session --nofork --address="$BUS" >"$TMP/dbus.log" 2>&1
wait_for 5 test -S "$TMP/session-bus" || { echo "FAIL: dbus-daemon did not start"; exit 1; }
background "${AS_USER[@]}" "${DESKTOP_ENV[@]}" xfce4-panel --disable-wm-check >"$TMP/panel.log" 2>&1
watcher() {  # watcher property
  gdbus call --address "$BUS" --dest org.kde.StatusNotifierWatcher \
    --object-path /StatusNotifierWatcher \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher "$1" 2>/dev/null
}
host_up() { watcher IsStatusNotifierHostRegistered | grep -q true; }
wait_for 15 host_up ||
  { echo "FAIL: the panel's tray did not come up"; sed 's/^/  | /' "$TMP/panel.log"; exit 1; }

start_app "$BUS"
has_item() { watcher RegisteredStatusNotifierItems | grep -q StatusNotifierItem; }
no_item() { ! has_item; }
check "the program's item is registered with the panel" wait_for 10 has_item
# The tray plugin's own window, the program's icon its only content.
panel_icon() {
  local id x y w h m
  for id in $(xdotool search --onlyvisible --name '^wrapper-2.0$' 2>/dev/null); do
    read -r x y w h m < <(geometry "$id")
    if [ "$y" -ge 700 ] && [ "$w" -le 64 ] && [ "$h" -le 64 ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
lamp() {  # which lamp the panel shows lit: red or green
  local x y w h m
  read -r x y w h m < <(geometry "$(panel_icon)")
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$TMP/icon.png" 2>/dev/null || return 1
  convert "$TMP/icon.png" -format '%[fx:mean.r] %[fx:mean.g]\n' info: |
    awk '{ if ($1 > $2) print "red"; else print "green" }'
}
wait_for 5 panel_icon >/dev/null
ICON=$(panel_icon)
no_options_window() { ! xdotool search --onlyvisible --class stayvo >/dev/null; }
sleep 0.5
check "the panel shows the green lamp" test "$(lamp)" = green
read -r sent letters < <(echoes 3)
check "auto-ping is on from the start (saw $sent echoes in 3 s)" in_range "$sent" 2 4

check "the options window is hidden before" no_options_window
xdotool mousemove --window "$ICON" 11 16 click 3
check "a right click on the icon shows the options window" wait_for 5 has_options_window
menu_shown() { xdotool search --onlyvisible --name '^wrapper-2.0$' | grep -vqx "$ICON"; }
check "beside the panel's menu of the item" wait_for 2 menu_shown
# The menu holds the pointer and keyboard until it is closed.
xdotool key Escape
sleep 0.5
check "the window stays when the menu closes" has_options_window

xdotool mousemove --window "$ICON" 11 16 click 1
sleep 0.5
read -r sent letters < <(echoes 3)
check "a left click switches auto-ping off (saw $sent echoes in 3 s)" test "$sent" = 0
check "the panel shows the red lamp" test "$(lamp)" = red

kill -TERM "$APP"
check "SIGTERM ends the program cleanly" app_ended 5
check "its item leaves the panel" wait_for 5 no_item
finish
