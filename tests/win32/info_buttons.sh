#!/usr/bin/env bash
# Stayvo.exe's info dialog under Wine: every button's text fits inside the
# button. The program runs with its manifest in a network namespace of its own
# (auto-ping stays off) on a private Xvfb display; the poke opens the dialog
# through the options window's info button and measures the buttons.
# Usage: info_buttons.sh Stayvo.exe stayvo_poke.exe
# STAYVO_SCREENSHOT=file.png also saves a picture of the dialog.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tests/win32/wine-lib.sh
source "$here/wine-lib.sh"
if locale -a 2>/dev/null | grep -qiE '^de_DE\.utf-?8$'; then STAYVO_WINE_LOCALE=de_DE.UTF-8; fi

stayvo_exe="$1"
poke_exe="$(realpath "$2")"
wine_require_prefix

work="$(mktemp -d)"
stayvo_pid=
cleanup() {
  [ -n "$stayvo_pid" ] && kill "$stayvo_pid" 2>/dev/null || true
  netns_run_end
  netns_stop
  display_stop
  [ -n "$stayvo_pid" ] && wait "$stayvo_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

display_start || exit $?
netns_start || exit $?

cp "$stayvo_exe" "$work/Stayvo.exe"
( cd "$work" && netns_wine_run Stayvo.exe >"$work/stayvo.log" 2>&1 ) &
stayvo_pid=$!
netns_wine_run "$poke_exe" wait || { echo "FAIL: Stayvo.exe did not open its window"; exit 1; }

status=0
netns_wine_run "$poke_exe" info-buttons || status=$?
if [ -n "${STAYVO_SCREENSHOT:-}" ] && command -v import >/dev/null; then
  window=$(xdotool search --name '^Info über Stayvo$' | head -n1)
  import -window "$window" "$STAYVO_SCREENSHOT" && echo "screenshot: $STAYVO_SCREENSHOT"
fi
netns_wine_run "$poke_exe" close || true
[ "$status" -eq 0 ] && echo "info dialog: every button's text fits" || echo "FAIL: info dialog buttons"
exit "$status"
