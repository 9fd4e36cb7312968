#!/usr/bin/env bash
# Installs the built program into a prefix with blanks, checks what a desktop
# sees, starts nothing, and uninstalls again.
set -u
binary=${1:?usage: $0 path/to/stayvo}
root=$(cd "$(dirname "$0")/../../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/my prefix"
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config"
mkdir -p "$XDG_CONFIG_HOME/autostart"
# shellcheck source=../../support/shell/checks.sh
source "$root/tests/support/shell/checks.sh"

STAYVO_INSTALL_BINARY="$binary" "$root/scripts/install" --prefix "$prefix" >/dev/null || exit 1
check "binary in the program folder" test -x "$prefix/lib/stayvo/stayvo"
check "echo helper beside it" cmp -s "$(dirname "$binary")/stayvo-echo" "$prefix/lib/stayvo/stayvo-echo"
check "help pages beside it" test -f "$prefix/lib/stayvo/hilfe/index.html"
check "link in bin resolves to the program folder" \
  test "$(readlink -f "$prefix/bin/stayvo")" = "$(readlink -f "$prefix/lib/stayvo/stayvo")"
check "menu entry is valid" desktop-file-validate "$prefix/share/applications/stayvo.desktop"
check "menu entry quotes the path with blanks" \
  grep -qx "Exec=\"$prefix/lib/stayvo/stayvo\"" "$prefix/share/applications/stayvo.desktop"
for size in 16 32 48 64 128; do
  check "icon ${size}x${size}" test -s "$prefix/share/icons/hicolor/${size}x${size}/apps/stayvo.png"
done

# An autostart entry the program wrote goes with the uninstall.
printf '[Desktop Entry]\nType=Application\nName=Stayvo\nExec=x\n' >"$XDG_CONFIG_HOME/autostart/Stayvo.desktop"
"$root/scripts/install" --uninstall --prefix "$prefix" >/dev/null || exit 1
check "program folder removed" test ! -e "$prefix/lib/stayvo"
check "link removed" test ! -e "$prefix/bin/stayvo"
check "menu entry removed" test ! -e "$prefix/share/applications/stayvo.desktop"
check "autostart entry removed" test ! -e "$XDG_CONFIG_HOME/autostart/Stayvo.desktop"
[ "$FAILURES" -eq 0 ]
