# Shared set-up for the end-to-end tests of the real program: an X server on a
# free display, a tray host, a window manager, and a network namespace of the
# test's own in which the probe host is a loopback address. Everything started
# here is ended by its own process id when the test ends.
set -u

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PYTHON=/usr/bin/python3
PROBE_HOST=one.one.one.one
BINARY=${1:?usage: $0 path/to/stayvo}
TMP=""
NETNS=""
APP=""
FAILURES=0
STARTED=()

skip() {
  echo "SKIP: $*"
  exit 77
}

check() {  # check "what" command...: runs the command, reports the outcome
  local what=$1
  shift
  if "$@"; then
    echo "ok   - $what"
  else
    echo "FAIL - $what"
    FAILURES=$((FAILURES + 1))
  fi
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
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
  done
  [ -x "$PYTHON" ] || skip "$PYTHON is not installed"
  [ -x "$BINARY" ] || { echo "FAIL: no program at $BINARY"; exit 1; }
}

cleanup() {
  local pid
  for pid in "${STARTED[@]}" $APP; do kill "$pid" 2>/dev/null; done
  for pid in "${STARTED[@]}" $APP; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
  done
  if [ -n "$NETNS" ]; then
    ip netns del "$NETNS" 2>/dev/null
    rm -rf "/etc/netns/$NETNS"
  fi
  [ -n "$TMP" ] && rm -rf "$TMP"
}

setup() {
  TMP=$(mktemp -d /tmp/stayvo-e2e.XXXXXX)
  trap cleanup EXIT
  trap 'exit 1' INT TERM
  mkdir -p "$TMP/prog" "$TMP/home/.config" "$TMP/runtime"
  chmod 700 "$TMP/runtime"
  cp "$BINARY" "$TMP/prog/stayvo"
}

# background command...: starts a helper and remembers its process id.
background() {
  "$@" &
  STARTED+=($!)
}

wait_for() {  # wait_for seconds command...
  local tenths=$(($1 * 10))
  shift
  local i
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

start_x() {
  # -displayfd: the server picks a free display and names it once it listens.
  Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$TMP/display" 2>"$TMP/xvfb.log" &
  STARTED+=($!)
  wait_for 10 test -s "$TMP/display" || { echo "FAIL: Xvfb did not start"; exit 1; }
  export DISPLAY=":$(head -n1 "$TMP/display")"
  # Inside the namespace only the file socket reaches the server.
  wait_for 5 test -S "/tmp/.X11-unix/X${DISPLAY#:}" || skip "Xvfb has no socket in /tmp/.X11-unix"
}

start_window_manager() {
  background openbox --sm-disable >"$TMP/openbox.log" 2>&1
  wait_for 5 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
}

start_tray() {
  background trayer --edge bottom --align right --widthtype pixel --width 200 --height 32 \
    >"$TMP/trayer.log" 2>&1
  TRAYER=${STARTED[-1]}
  wait_for 5 bash -c 'xdotool search --onlyvisible --class trayer >/dev/null'
}

make_namespace() {
  NETNS="stayvo-e2e-$$"
  ip netns add "$NETNS" || skip "cannot create a network namespace"
  ip -n "$NETNS" link set lo up
  mkdir -p "/etc/netns/$NETNS"
  # The probe host is loopback inside the namespace; nothing leaves it.
  echo "127.0.0.1 $PROBE_HOST" >"/etc/netns/$NETNS/hosts"
}

write_ini() {  # the settings file beside the program, with lines of our own
  printf '%s\r\n' "; Von Hand geschrieben: bleibt stehen" "[Options]" "Interval=$1" \
    "PingOnStartup=$2" "" "[Fremd]" "Schluessel=Wert" >"$TMP/prog/Stayvo.ini"
  cp "$TMP/prog/Stayvo.ini" "$TMP/Stayvo.ini.before"
}

# start_app [bus address]: the program inside the namespace, on our display.
start_app() {
  local bus=${1:-unix:path=$TMP/no-session-bus}
  ip netns exec "$NETNS" env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u SESSION_MANAGER \
    DISPLAY="$DISPLAY" HOME="$TMP/home" XDG_CONFIG_HOME="$TMP/home/.config" \
    XDG_RUNTIME_DIR="$TMP/runtime" DBUS_SESSION_BUS_ADDRESS="$bus" \
    "$TMP/prog/stayvo" >>"$TMP/app.log" 2>&1 &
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
