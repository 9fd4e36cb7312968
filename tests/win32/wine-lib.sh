# Shared by wine-test.sh and e2e.sh: Wine runs with a time limit, a private
# Xvfb display, and a network namespace of the test's own with a Wine server
# started inside it (Wine opens ICMP sockets in the server's namespace).

: "${STAYVO_WINE_TIMEOUT:=300}"
export WINEARCH="${WINEARCH:-win32}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe=d}"
# A UTF-8 locale that glibc has: Wine maps file names through it. The
# prefix itself is set to German (scripts/lib/windows.sh).
export STAYVO_WINE_LOCALE="${STAYVO_WINE_LOCALE:-C.UTF-8}"

skip() {
  echo "SKIPPED: $*"
  exit 77
}

wine_require_prefix() {
  if [ -z "${WINEPREFIX:-}" ] || [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "WINEPREFIX does not name a prepared Wine prefix; use scripts/lib/windows.sh" >&2
    exit 1
  fi
}

wine_run() {
  LC_ALL="$STAYVO_WINE_LOCALE" timeout -k 10 "$STAYVO_WINE_TIMEOUT" wine "$@"
}

# Xvfb on a display number it picks itself; DISPLAY is set for the caller.
display_start() {
  command -v Xvfb >/dev/null || { echo "SKIPPED: Xvfb is not installed"; return 1; }
  STAYVO_DISPLAY_FILE="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$STAYVO_DISPLAY_FILE" >/dev/null 2>&1 &
  STAYVO_XVFB_PID=$!
  local i
  for i in $(seq 50); do
    [ -s "$STAYVO_DISPLAY_FILE" ] && break
    sleep 0.1
  done
  if [ ! -s "$STAYVO_DISPLAY_FILE" ]; then
    echo "SKIPPED: Xvfb did not start"
    return 1
  fi
  export DISPLAY=":$(head -n1 "$STAYVO_DISPLAY_FILE")"
}

display_stop() {
  if [ -n "${STAYVO_XVFB_PID:-}" ]; then
    kill "$STAYVO_XVFB_PID" 2>/dev/null || true
    wait "$STAYVO_XVFB_PID" 2>/dev/null || true
  fi
  rm -f "${STAYVO_DISPLAY_FILE:-}"
}

# A namespace with only loopback, whose hosts file maps the probe host there.
netns_start() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIPPED: network namespaces and ICMP under Wine need root"
    return 1
  fi
  command -v ip >/dev/null || { echo "SKIPPED: ip (iproute2) is not installed"; return 1; }
  STAYVO_NETNS="stayvo-w32-$$"
  if ! ip netns add "$STAYVO_NETNS" 2>/dev/null; then
    echo "SKIPPED: cannot create a network namespace"
    return 1
  fi
  ip -n "$STAYVO_NETNS" link set lo up
  mkdir -p "/etc/netns/$STAYVO_NETNS"
  printf '127.0.0.1 localhost one.one.one.one\n' >"/etc/netns/$STAYVO_NETNS/hosts"
  # The Wine server of this prefix may run outside: end it, so that the next
  # Wine program starts one inside the namespace.
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

netns_wine_run() {
  LC_ALL="$STAYVO_WINE_LOCALE" ip netns exec "$STAYVO_NETNS" \
    timeout -k 10 "$STAYVO_WINE_TIMEOUT" wine "$@"
}

# The server inside the namespace goes with it.
netns_run_end() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

netns_stop() {
  if [ -n "${STAYVO_NETNS:-}" ]; then
    ip netns del "$STAYVO_NETNS" 2>/dev/null || true
    rm -rf "/etc/netns/$STAYVO_NETNS"
  fi
}
