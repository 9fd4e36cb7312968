#!/bin/sh
# Runs one Windows program under Wine with a time limit; ctest uses it for
# every cross-built test. The prefix must be prepared by the caller
# (scripts/lib/windows.sh makes a fresh one per run).
if [ -z "${WINEPREFIX:-}" ]; then
  echo "wine-run.sh: WINEPREFIX is not set; run the Windows tests through scripts/lib/windows.sh" >&2
  exit 1
fi
export WINEARCH="${WINEARCH:-win32}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe=d}"
exec timeout -k 10 "${STAYVO_WINE_TIMEOUT:-300}" wine "$@"
