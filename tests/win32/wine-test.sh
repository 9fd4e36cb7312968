#!/usr/bin/env bash
# Runs one Windows test under Wine with what it needs around it:
#   plain EXE ARGS...                 just Wine
#   display EXE ARGS...               a private Xvfb display
#   namespace-answering EXE ARGS...   a network namespace with loopback only
#   namespace-silent EXE ARGS...      the same, where nothing answers an echo
#   e2e STAYVO_EXE POKE_EXE           tests/win32/e2e.sh
#   info-buttons STAYVO_EXE POKE_EXE  tests/win32/info_buttons.sh
# Exits 77 (skipped) when the display or namespaces cannot be had.
# WINEPREFIX must name a prepared prefix (scripts/lib/windows.sh makes one).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tests/win32/wine-lib.sh
source "$here/wine-lib.sh"

mode="$1"
shift
wine_require_prefix

case "$mode" in
  plain)
    wine_run "$@"
    ;;
  display)
    display_start || exit $?
    trap display_stop EXIT
    wine_run "$@"
    ;;
  namespace-answering | namespace-silent)
    netns_start || exit $?
    trap 'netns_run_end; netns_stop' EXIT
    if [ "$mode" = namespace-silent ]; then
      ip netns exec "$STAYVO_NETNS" sysctl -q -w net.ipv4.icmp_echo_ignore_all=1
    fi
    export STAYVO_ICMP_TARGET=127.0.0.1
    netns_wine_run "$@"
    ;;
  e2e)
    exec "$here/e2e.sh" "$@"
    ;;
  info-buttons)
    exec "$here/info_buttons.sh" "$@"
    ;;
  *)
    echo "wine-test.sh: unknown mode $mode" >&2
    exit 2
    ;;
esac
