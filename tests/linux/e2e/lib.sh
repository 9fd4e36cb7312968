# Shared by the end-to-end tests of the real program: the sandbox of
# tests/support/shell (an X server, a tray host, a namespace of the test's own
# in which the probe host is a loopback address), a window manager, checks,
# and what the tests look at (checks.sh, through the sandbox, reports). Each
# script passes its program to e2e_init.
# Root makes the display, the namespace and the files; the program, its
# session bus, its tray host and whatever else it talks to run as the
# ordinary user of the sandbox (AS_USER), as people run them.
set -u

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../support/shell/sandbox.sh
source "$E2E_DIR/../../support/shell/sandbox.sh"
PYTHON=/usr/bin/python3
BINARY=""
PROBE_HOST=""
TMP=""
NETNS=""
APP=""
TRAYER=""

# e2e_init path/to/stayvo: the program under test. The probe host's name
# comes from STAYVO_PROBE_HOST_TOOL (ctest sets it), by default from the tool
# of the build the program is in.
e2e_init() {
  BINARY=${1:?usage: $0 path/to/stayvo}
  export STAYVO_PROBE_HOST_TOOL=${STAYVO_PROBE_HOST_TOOL:-$(dirname "$BINARY")/tests/support/stayvo_probe_host}
}

finish() {
  if [ "$FAILURES" -gt 0 ]; then
    echo "$FAILURES check(s) failed; program output:"
    sed 's/^/  | /' "$TMP/app.log" 2>/dev/null
    exit 1
  fi
  exit 0
}

require() {
  [ "$(id -u)" -eq 0 ] || skip "needs root for a network namespace and tcpdump"
  command -v setpriv >/dev/null 2>&1 || skip "setpriv is not installed"
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
  done
  [ -x "$PYTHON" ] || skip "$PYTHON is not installed"
  [ -x "$BINARY" ] || { echo "FAIL: no program at $BINARY"; exit 1; }
}

cleanup() {
  sandbox_cleanup $APP
  [ -n "$TMP" ] && rm -rf "$TMP"
}

setup() {
  [ -n "$BINARY" ] || { echo "FAIL: e2e_init was not called"; exit 1; }
  TMP=$(mktemp -d /tmp/stayvo-e2e.XXXXXX)
  trap cleanup EXIT
  trap 'exit 1' INT TERM
  mkdir -p "$TMP/prog"
  sandbox_app_env "$TMP"
  sandbox_copy_program "$BINARY" "$TMP/prog" || { echo "FAIL: cannot copy the program"; exit 1; }
  mkdir -p "$TMP/account"
  sandbox_as_user "$TMP/account" || { echo "FAIL: the ordinary user cannot be set up"; exit 1; }
  # The user owns the test's folder (its bus socket goes there) but not the
  # account files mounted over /etc.
  sandbox_give_to_user "$TMP/prog" "$TMP/home" "$TMP/runtime"
  [ "$(id -u)" -eq 0 ] && chown "$SANDBOX_UID:$SANDBOX_UID" "$TMP"
  # The ordinary user's programs start in a folder they may enter: the
  # build folder, ctest's working folder, may lie where only root can read.
  cd "$TMP" || exit 1
  # Every tool the test runs finds the test's home, never the caller's.
  export HOME="$TMP/home" XDG_CONFIG_HOME="$TMP/home/.config" XDG_CACHE_HOME="$TMP/home/.cache" \
    XDG_DATA_HOME="$TMP/home/.local/share" XDG_RUNTIME_DIR="$TMP/runtime"
}

# for_user FILE: a copy of a helper that the ordinary user runs, in the test's
# folder: the checkout and the build may lie where only root can read (/root).
for_user() {
  mkdir -p "$TMP/helpers"
  cp "$1" "$TMP/helpers/" && chmod a+rX "$TMP/helpers" "$TMP/helpers/${1##*/}" &&
    echo "$TMP/helpers/${1##*/}"
}

# as_user command...: runs a command as the ordinary user, as the program runs.
as_user() { "${AS_USER[@]}" "$@"; }
# The session bus lets only its own user in: every call on it goes as that user.
gdbus() { as_user /usr/bin/gdbus "$@"; }

background() { sandbox_background "$@"; }

start_x() {
  sandbox_start_x "$TMP"
  case $? in
    0) ;;
    2) echo "FAIL: Xvfb has no socket in /tmp/.X11-unix"; exit 1 ;;
    *) echo "FAIL: Xvfb did not start"; exit 1 ;;
  esac
}

start_window_manager() {
  background "${AS_USER[@]}" openbox --sm-disable >"$TMP/openbox.log" 2>&1
  wait_for 5 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
}

# A session bus on a file socket (abstract sockets do not reach into the
# namespace); its address in BUS.
start_session_bus() {
  BUS="unix:path=$TMP/session-bus"
  background "${AS_USER[@]}" dbus-daemon --session --nofork --address="$BUS" >"$TMP/dbus.log" 2>&1
  wait_for 5 test -S "$TMP/session-bus" || { echo "FAIL: dbus-daemon did not start"; exit 1; }
}

start_tray() {
  sandbox_start_tray "$TMP/trayer.log"
  TRAYER=$SANDBOX_TRAYER
}

make_namespace() {
  NETNS="stayvo-e2e-$$"
  PROBE_HOST=$(sandbox_probe_host) || { echo "FAIL: the probe host's name is unknown"; exit 1; }
  # The probe host is loopback inside the namespace; nothing leaves it.
  sandbox_namespace "$NETNS" 127.0.0.1 "$PROBE_HOST" ||
    { echo "FAIL: cannot create the network namespace $NETNS"; exit 1; }
}

# open_ping_sockets: for a test that counts the program's echoes: the
# ordinary user may open ping sockets in the test's namespace.
open_ping_sockets() {
  sandbox_open_ping_sockets "$NETNS" || { echo "FAIL: cannot open ping sockets in $NETNS"; exit 1; }
}

write_ini() {  # the settings file beside the program, with lines of our own
  printf '%s\r\n' "; Von Hand geschrieben: bleibt stehen" "[Options]" "Interval=$1" \
    "PingOnStartup=$2" "" "[Fremd]" "Schluessel=Wert" >"$TMP/prog/Stayvo.ini"
  sandbox_give_to_user "$TMP/prog/Stayvo.ini"
  cp "$TMP/prog/Stayvo.ini" "$TMP/Stayvo.ini.before"
}

# start_app [bus address]: the program inside the namespace, on our display,
# as the ordinary user.
start_app() {
  sandbox_app_env "$TMP" "${1:-}"
  ip netns exec "$NETNS" "${AS_USER[@]}" "${APP_ENV[@]}" "$TMP/prog/stayvo" >>"$TMP/app.log" 2>&1 &
  APP=$!
}

app_running() { kill -0 "$APP" 2>/dev/null; }

# app_ended seconds: waits for the program to end; true when it ended by itself
# with exit code 0.
app_ended() {
  wait_for "$1" bash -c "! kill -0 $APP 2>/dev/null" || return 1
  wait "$APP"
  local status=$?
  APP=""
  [ "$status" -eq 0 ]
}

# Window geometry: "x y width height mapstate" of a window id.
geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /Width:/ {w = $2} /Height:/ {h = $2} /Map State:/ {m = $3}
    END {print x, y, w, h, m}'
}

# The docked tray icon's window id (it changes when the tray restarts, so it
# is looked up anew every time), or nothing.
tray_icon() {
  local id x y w h m
  for id in $(xdotool search --class stayvo 2>/dev/null); do
    read -r x y w h m < <(geometry "$id")
    if [ "$m" = IsViewable ] && [ "${w:-99}" -le 64 ] && [ "${h:-99}" -le 64 ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# The options window's id when it is shown, or nothing.
options_window() {
  local id x y w h m
  for id in $(xdotool search --class stayvo 2>/dev/null); do
    read -r x y w h m < <(geometry "$id")
    if [ "$m" = IsViewable ] && [ "$w" = 322 ] && [ "$h" = 193 ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

has_tray_icon() { tray_icon >/dev/null; }
no_tray_icon() { ! tray_icon >/dev/null; }
has_options_window() { options_window >/dev/null; }
window_hidden() { ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }

click_tray() {  # click_tray button
  local id
  id=$(tray_icon) || return 1
  xdotool mousemove --window "$id" 10 12 click "$1"
}

# Which lamp of the tray icon is lit, "red" or "green"; the icon's pixels go
# to the file given.
icon_lamp() {
  local id x y w h m
  id=$(tray_icon) || return 1
  read -r x y w h m < <(geometry "$id")
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$1" 2>/dev/null || return 1
  convert "$1" -format '%[fx:mean.r] %[fx:mean.g]\n' info: |
    awk '{ if ($1 > $2) print "red"; else print "green" }'
}

# echoes seconds: the echo requests seen on lo inside the namespace, and how
# many carried 64 capital letters.
echoes() {
  local file="$TMP/capture-$RANDOM.pcap"
  ip netns exec "$NETNS" timeout "$1" tcpdump -i lo -n -U -w "$file" \
    'icmp[icmptype] == icmp-echo' >/dev/null 2>&1
  "$PYTHON" "$E2E_DIR/pcap_echoes.py" "$file"
}

in_range() { [ "$1" -ge "$2" ] && [ "$1" -le "$3" ]; }
