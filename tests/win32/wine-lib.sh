# Shared by wine-test.sh and e2e.sh: Wine runs with a time limit, a private
# Xvfb display, and a network namespace of the test's own with a Wine server
# started inside it (Wine opens ICMP sockets in the server's namespace).
# shellcheck source=../support/shell/sandbox.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/shell/sandbox.sh"

: "${STAYVO_WINE_TIMEOUT:=300}"
export WINEARCH="${WINEARCH:-win32}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe=d;winemenubuilder.exe=d}"
# A UTF-8 locale that glibc has: Wine maps file names through it. The
# prefix itself is set to German (scripts/lib/windows.sh).
export STAYVO_WINE_LOCALE="${STAYVO_WINE_LOCALE:-C.UTF-8}"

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
# Returns 77 when Xvfb is not installed; a server that does not start is a
# failure (1).
display_start() {
  command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; return 77; }
  STAYVO_DISPLAY_DIR="$(mktemp -d)"
  if ! sandbox_start_x "$STAYVO_DISPLAY_DIR"; then
    echo "FAIL: Xvfb did not start"
    return 1
  fi
}

# Ends the X server and every helper started through the sandbox.
display_stop() {
  sandbox_cleanup
  rm -rf "${STAYVO_DISPLAY_DIR:-}"
}

# A namespace with only loopback, whose hosts file maps the probe host there.
# Returns 77 without root or ip; a namespace that cannot be made is a
# failure (1).
netns_start() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: network namespaces and ICMP under Wine need root"
    return 77
  fi
  command -v ip >/dev/null || { echo "SKIP: ip (iproute2) is not installed"; return 77; }
  local host
  host="$(sandbox_probe_host)" || { echo "FAIL: the probe host's name is unknown"; exit 1; }
  STAYVO_NETNS="stayvo-w32-$$"
  if ! sandbox_namespace "$STAYVO_NETNS" 127.0.0.1 "$host"; then
    echo "FAIL: cannot create the network namespace $STAYVO_NETNS"
    return 1
  fi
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

# For the end-to-end scripts (checks, skip and wait_for come with the sandbox
# from checks.sh): Windows paths, and the tray icon that Wine docks into
# trayer as a small window of explorer.exe.
windows_path() { local path="${1//\//\\}"; printf 'Z:%s' "$path"; }
tray_icon() { sandbox_wine_tray_icon; }
has_icon() { [ -n "$(tray_icon)" ]; }
has_no_icon() { [ -z "$(tray_icon)" ]; }
