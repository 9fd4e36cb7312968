# A sandbox for running the real program from shell scripts (the end-to-end
# tests, scripts/bench, scripts/soak): an X server on a free display, a tray
# host, network namespaces of the caller's own whose hosts files map the probe
# host to a test address, and the program's environment. Everything started
# here is ended in sandbox_cleanup, each process only while it is still the
# one started (its process id and start time match). Sourcing this file
# only defines functions; it reads no arguments. It works under set -e too.
#
# The probe host's name comes from the program's code: STAYVO_PROBE_HOST_TOOL
# names the stayvo_probe_host program of a build (tests/support).

SANDBOX_PIDS=()
declare -gA SANDBOX_STARTS=()
SANDBOX_NAMESPACES=()
AS_USER=()

# sandbox_probe_host: prints the probe host's name. A Windows build's tool
# runs under Wine.
sandbox_probe_host() {
  local tool=${STAYVO_PROBE_HOST_TOOL:-} name
  if [ ! -f "$tool" ]; then
    echo "STAYVO_PROBE_HOST_TOOL does not name the stayvo_probe_host program" >&2
    return 1
  fi
  case "$tool" in
    *.exe) name=$(wine "$tool" 2>/dev/null | tr -d '\r') ;;
    *) name=$("$tool") ;;
  esac
  [ -n "$name" ] || { echo "$tool named no probe host" >&2; return 1; }
  echo "$name"
}

# sandbox_start_time PID: when the process started, in clock ticks since boot
# (field 22 of /proc/PID/stat, counted after the command name's parenthesis).
sandbox_start_time() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  awk '{ print $20 }' <<<"$stat"
}

# sandbox_remember PID: a process sandbox_cleanup ends. Its start time is
# kept with it: a process id can be given to another process once this one
# has ended and been reaped.
sandbox_remember() {
  SANDBOX_PIDS+=("$1")
  SANDBOX_STARTS[$1]=$(sandbox_start_time "$1") || SANDBOX_STARTS[$1]=gone
}

# sandbox_background command...: starts a helper and remembers it.
sandbox_background() {
  "$@" &
  sandbox_remember $!
}

# sandbox_still_ours PID: true while PID is the process remembered under it
# (or one never remembered, such as the caller's own child it has not waited for).
sandbox_still_ours() {
  local then=${SANDBOX_STARTS[$1]:-}
  [ -z "$then" ] && return 0
  [ "$then" != gone ] && [ "$(sandbox_start_time "$1")" = "$then" ]
}

# shellcheck source=checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
# sandbox_wait_for seconds command...: true as soon as the command is.
sandbox_wait_for() { wait_for "$@"; }

# sandbox_start_x DIR: Xvfb on a display it picks itself (-displayfd names it
# once the server listens), its log in DIR; DISPLAY is exported. Returns 1
# when no server started, 2 when it has no file socket (the only way in from
# inside a namespace).
sandbox_start_x() {
  # -noreset: the server does not start over whenever its last client goes
  # (a tray host restarting, a probe that looks once), which refuses the
  # connections that come meanwhile.
  Xvfb -displayfd 5 -noreset -screen 0 1024x768x24 -nolisten tcp 5>"$1/display" 2>"$1/xvfb.log" &
  sandbox_remember $!
  sandbox_wait_for 10 test -s "$1/display" || return 1
  export DISPLAY=":$(head -n1 "$1/display")"
  sandbox_wait_for 5 test -S "/tmp/.X11-unix/X${DISPLAY#:}" || return 2
  sandbox_wait_for 10 xprop -root -display "$DISPLAY" -len 0 >/dev/null 2>&1 || return 1
}

# sandbox_start_tray LOG: trayer at the bottom right, as the user of AS_USER
# (see sandbox_as_user); its process id goes into SANDBOX_TRAYER. False when
# its window does not show within 5 s.
sandbox_start_tray() {
  "${AS_USER[@]}" trayer --edge bottom --align right --widthtype pixel --width 200 --height 32 \
    >"$1" 2>&1 &
  SANDBOX_TRAYER=$!
  sandbox_remember "$SANDBOX_TRAYER"
  sandbox_wait_for 5 bash -c 'xdotool search --onlyvisible --class trayer >/dev/null'
}

# sandbox_wine_tray_icon: the window id of the icon that Wine docks in the
# tray host, a small viewable window of explorer.exe, or nothing.
sandbox_wine_tray_icon() {
  xwininfo -root -tree | awk '/"explorer.exe"/ && / 2[0-9]x[0-9]+\+[0-9]+\+[0-9]+ / { print $1 }' |
    while read -r window; do
      [ "$(xwininfo -id "$window" | awk '/Map State/ { print $3 }')" = IsViewable ] && echo "$window"
    done | head -n 1
}

# sandbox_hosts_file NAMESPACE [ADDRESS NAME]: the namespace's own hosts file,
# with NAME at ADDRESS or, without them, nothing but localhost (the name
# server is asked then).
sandbox_hosts_file() {
  {
    echo "127.0.0.1 localhost"
    if [ $# -ge 3 ]; then echo "$2 $3"; fi
  } >"/etc/netns/$1/hosts"
}

# sandbox_namespace NAME [ADDRESS [PROBE_HOST]]: a network namespace with lo
# up whose hosts file maps the probe host (asked for when not given) to
# ADDRESS, or to nothing when ADDRESS is empty. False when it cannot be made.
sandbox_namespace() {
  ip netns add "$1" 2>/dev/null || return 1
  SANDBOX_NAMESPACES+=("$1")
  ip -n "$1" link set lo up || return 1
  mkdir -p "/etc/netns/$1"
  if [ -n "${2:-}" ]; then
    local host=${3:-}
    [ -n "$host" ] || host=$(sandbox_probe_host) || return 1
    sandbox_hosts_file "$1" "$2" "$host"
  else
    sandbox_hosts_file "$1"
  fi
}

# sandbox_open_ping_sockets NAMESPACE: lets the ordinary user's group open
# ICMP ping sockets inside the namespace. Closed is the default (also in a new
# namespace); a test that counts the program's echoes needs them open until
# the program sends without them.
sandbox_open_ping_sockets() {
  ip netns exec "$1" sysctl -q -w net.ipv4.ping_group_range="$SANDBOX_UID $SANDBOX_UID"
}

# sandbox_echoes_sent NAMESPACE: the echo requests sent from inside the
# namespace so far (the kernel's own count).
sandbox_echoes_sent() {
  ip netns exec "$1" awk '/^IcmpMsg:/ { if (!n) { split($0, k); n = 1 } else { split($0, v);
    for (i in k) if (k[i] == "OutType8") print v[i] } }' /proc/net/snmp | grep . || echo 0
}

# The ordinary user the program under test runs as, as people run it: a
# numeric uid and gid with no account (nothing is written to /etc/passwd), no
# supplementary groups and no capabilities. A caller that is not root already
# is such a user and runs everything as itself.
SANDBOX_UID=${STAYVO_TEST_UID:-64123}

# sandbox_as_user [DIR]: the command prefix that runs a command as the ordinary
# user, in AS_USER (empty when the caller is not root). A prefix, not a
# function, so that a background start gives the command's own process id.
# As root it also gives the uid an account (see sandbox_user_account).
sandbox_as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    sandbox_user_account "${1:-}" || return 1
    AS_USER=(setpriv --reuid="$SANDBOX_UID" --regid="$SANDBOX_UID" --clear-groups)
  else
    AS_USER=()
  fi
}

# sandbox_user_account [DIR]: dbus-daemon and at-spi refuse to run as a uid
# that the user database does not know. Inside the private mount namespace of
# contain.sh the uid gets one: copies of /etc/passwd and /etc/group with its
# lines (kept in DIR, by default a folder in the namespace's own /tmp) are
# mounted over the real ones, for this test alone.
sandbox_user_account() {
  getent passwd "$SANDBOX_UID" >/dev/null && return 0
  if [ -z "${STAYVO_CONTAINED:-}" ]; then
    echo "uid $SANDBOX_UID has no account: run this through tests/support/shell/contain.sh" >&2
    return 1
  fi
  local dir=${1:-}
  [ -n "$dir" ] || dir=$(mktemp -d /tmp/stayvo-account.XXXXXX) || return 1
  set -- "$dir"
  { cat /etc/passwd; echo "stayvo-test:x:$SANDBOX_UID:$SANDBOX_UID::/nonexistent:/usr/sbin/nologin"; } \
    >"$1/passwd" &&
    { cat /etc/group; echo "stayvo-test:x:$SANDBOX_UID:"; } >"$1/group" &&
    chmod 644 "$1/passwd" "$1/group" &&
    mount --bind "$1/passwd" /etc/passwd && mount --bind "$1/group" /etc/group
}

# sandbox_give_to_user PATH...: hands files and folders that the ordinary user
# must write (its home, the program's folder) to it.
sandbox_give_to_user() {
  [ "$(id -u)" -eq 0 ] || return 0
  chown -R "$SANDBOX_UID:$SANDBOX_UID" "$@"
}

# sandbox_copy_program BINARY DIR: the program and its echo helper (beside
# it in the build) into DIR, as an install lays them out.
sandbox_copy_program() {
  mkdir -p "$2"
  cp "$1" "$2/stayvo" && cp "$(dirname "$1")/stayvo-echo" "$2/stayvo-echo"
}

# sandbox_app_env DIR [BUS]: the program's environment as a command prefix in
# APP_ENV: a home of its own below DIR, no session bus unless BUS is given,
# our display. A prefix, not a function, so that a background start gives the
# program's own process id.
sandbox_app_env() {
  mkdir -p "$1/home/.config" "$1/runtime"
  chmod 700 "$1/runtime"
  APP_ENV=(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u SESSION_MANAGER DISPLAY="${DISPLAY:-}"
    HOME="$1/home" XDG_CONFIG_HOME="$1/home/.config" XDG_RUNTIME_DIR="$1/runtime"
    DBUS_SESSION_BUS_ADDRESS="${2:-unix:path=$1/no-session-bus}")
}

# sandbox_stop PID...: SIGTERM, up to 5 s to end, then SIGKILL; a process id
# that now names another process is left alone.
sandbox_stop() {
  local pid ours=()
  for pid in "$@"; do sandbox_still_ours "$pid" && ours+=("$pid"); done
  for pid in "${ours[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${ours[@]}"; do
    sandbox_wait_for 5 bash -c "! kill -0 $pid 2>/dev/null" ||
      { sandbox_still_ours "$pid" && kill -9 "$pid" 2>/dev/null; } || true
  done
}

# sandbox_cleanup [PID...]: ends the given processes and every one started
# here, and removes the namespaces.
sandbox_cleanup() {
  local ns
  sandbox_stop "$@" "${SANDBOX_PIDS[@]}"
  for ns in "${SANDBOX_NAMESPACES[@]}"; do
    ip netns del "$ns" 2>/dev/null || true
    rm -rf "/etc/netns/$ns"
  done
  SANDBOX_PIDS=()
  SANDBOX_STARTS=()
  SANDBOX_NAMESPACES=()
}
