#!/usr/bin/env bash
# The guard of scripts/test against a scratch home: a run that changes
# nothing passes; every kind of change it watches is named, and a process
# the run left is named while one that ended is not. As root (inside
# contain.sh) also a network namespace, its /etc/netns folder, a mount and
# an X lock file, all of them private to this test.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=guard.sh
source "$here/guard.sh"
# shellcheck source=checks.sh
source "$here/checks.sh"
tmp=$(mktemp -d)
left=""
cleanup() {
  [ -n "$left" ] && kill "$left" 2>/dev/null
  if [ "$(id -u)" -eq 0 ] && [ -n "${STAYVO_CONTAINED:-}" ]; then
    umount "$tmp/mnt" 2>/dev/null
    ip netns del stayvo-guard-test 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

export GUARD_HOME="$tmp/home"
# Outside the private namespaces of contain.sh the machine's own namespaces,
# mounts and X servers come and go with other programs: only the home and
# the processes are looked at then.
if [ "$(id -u)" -ne 0 ] || [ -z "${STAYVO_CONTAINED:-}" ]; then
  export GUARD_SYSTEM=0
fi
mkdir -p "$GUARD_HOME/.cache/fontconfig" "$GUARD_HOME/.config/stayvo" "$GUARD_HOME/Documents"
echo "[Options]" >"$GUARD_HOME/.config/stayvo/Stayvo.ini"
touch "$GUARD_HOME/.bashrc"
guard_begin

# A process that runs while stock is taken before and has ended after.
sleep 1 &
guard_stock "$tmp/before"
wait
guard_stock "$tmp/same"
check "nothing changed: the guard passes" guard_compare "$tmp/before" "$tmp/same"

# What a careless run leaves.
mkdir -p "$GUARD_HOME/.local/share/applications/wine/Programs/Stayvo" \
  "$GUARD_HOME/.local/share/icons/hicolor/48x48/apps" "$GUARD_HOME/.config/autostart" \
  "$GUARD_HOME/.config/menus/applications-merged" "$GUARD_HOME/.wine" "$GUARD_HOME/.cache/wine"
touch "$GUARD_HOME/.local/share/applications/wine/Programs/Stayvo/Stayvo.desktop" \
  "$GUARD_HOME/.local/share/icons/hicolor/48x48/apps/1A2B_Stayvo.0.png" \
  "$GUARD_HOME/.config/autostart/Stayvo.desktop"
echo "Interval=3" >>"$GUARD_HOME/.config/stayvo/Stayvo.ini"
touch -d '2001-01-01' "$GUARD_HOME/.config/stayvo/Stayvo.ini"
# A process of the run, no longer a child of it, that runs on; and one that ended.
setsid sleep 300 </dev/null >/dev/null 2>&1 &
left=$!
setsid true </dev/null >/dev/null 2>&1
as_root=""
if [ "$(id -u)" -eq 0 ] && [ -n "${STAYVO_CONTAINED:-}" ]; then
  as_root=yes
  ip netns add stayvo-guard-test
  mkdir -p /etc/netns/stayvo-guard-test "$tmp/mnt"
  mount -t tmpfs stayvo-guard "$tmp/mnt"
  touch /tmp/.X4242-lock
fi

wait_started() { grep -q 'sleep 300' <(cd / && (guard_processes)); }
for _ in $(seq 20); do wait_started && break; sleep 0.1; done
guard_stock "$tmp/after"
guard_compare "$tmp/before" "$tmp/after" >"$tmp/report"
status=$?
sed 's/^/  | /' "$tmp/report"
check "the changes fail the guard" test "$status" -ne 0
names() { grep -qF -- "$1" "$tmp/report"; }
check "it names Wine's menu entry" names "new: home $GUARD_HOME/.local/share/applications/wine/Programs/Stayvo/Stayvo.desktop"
check "it names the icon" names "new: home $GUARD_HOME/.local/share/icons/hicolor/48x48/apps/1A2B_Stayvo.0.png"
check "it names the autostart entry" names "new: home $GUARD_HOME/.config/autostart/Stayvo.desktop"
check "it names the menus folder" names "new: home $GUARD_HOME/.config/menus/applications-merged"
check "it names the changed settings file" names "gone: home $GUARD_HOME/.config/stayvo/Stayvo.ini"
check "it names the new top-level entry .wine" names "new: home $GUARD_HOME/.wine"
check "it names the new cache" names "new: home $GUARD_HOME/.cache/wine"
check "it names the process left running" names "left running: process $left sleep 300"
check "it names no process that ended, nor itself" \
  test "$(grep -c '^left running:' "$tmp/report")" -eq 1
check "it names nothing that stayed as it was" \
  bash -c "! grep -qE '\\.bashrc|Documents|fontconfig' '$tmp/report'"
if [ -n "$as_root" ]; then
  check "it names the network namespace" names "new: netns stayvo-guard-test"
  check "it names its /etc/netns folder" names "new: etc-netns /etc/netns/stayvo-guard-test"
  check "it names the mount" names "new: mount $tmp/mnt tmpfs"
  check "it names the X lock file" names "new: x-lock /tmp/.X4242-lock"
else
  echo "(not root inside contain.sh: namespaces, mounts and lock files not tried)"
fi
[ "$FAILURES" -eq 0 ]
