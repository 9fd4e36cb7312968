#!/bin/bash
# The real program read over AT-SPI, as a screen reader reads it: the options
# window's controls carry names, the interval list its labels, and the
# hidden partner banner is not there.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
require Xvfb trayer dbus-daemon xdotool xwininfo ip
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is not installed"
"$PYTHON" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  skip "gir1.2-atspi-2.0 or python3-gi is not installed"
setup
start_x
start_tray
make_namespace
write_ini 6 0

# A session bus, and the accessibility bus beside it.
start_session_bus
export DBUS_SESSION_BUS_ADDRESS=$BUS
background "${AS_USER[@]}" /usr/libexec/at-spi-bus-launcher --launch-immediately >"$TMP/atspi.log" 2>&1
a11y_bus_up() {
  gdbus call --address "$BUS" --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress >/dev/null 2>&1
}
wait_for 5 a11y_bus_up || { echo "FAIL: no accessibility bus"; exit 1; }

export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_app "$BUS"
check "the tray icon docks" wait_for 10 has_tray_icon
click_tray 3
check "a right click shows the options window" wait_for 5 has_options_window
sleep 0.5
as_user "$PYTHON" "$(for_user "$E2E_DIR/atspi_names.py")" >"$TMP/atspi-checks.log" 2>&1
status=$?
cat "$TMP/atspi-checks.log"
check "every name a screen reader reads is right" test "$status" = 0
finish
