#!/usr/bin/env bash
# The Debian package: lintian, the AppStream and menu-entry validators, and
# its contents; then installed with dpkg into a throw-away copy of this system
# (a private mount namespace with an overlay over /, entered with chroot),
# started as an ordinary user under Xvfb with a tray host in a network
# namespace of its own, and removed again with dpkg -r. Nothing reaches the
# real system: the overlay's upper layer is a tmpfs that ends with the
# namespace.
# Usage: deb_test.sh stayvo_<version>_<arch>.deb
set -u
here=$(cd "$(dirname "$0")" && pwd)
deb=$(realpath "${1:?usage: $0 stayvo_<version>_<arch>.deb}")
user=stayvo-deb-test

if [ "${2:-}" != --inside ]; then
  [ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root for dpkg, mount namespaces and chroot"; exit 77; }
  for tool in lintian appstreamcli desktop-file-validate unshare dpkg-deb findmnt; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  # An overlay over / shows none of the mounts below it: where dpkg's files
  # live on file systems of their own, the copy would not be this system.
  for dir in /usr /var /etc; do
    [ "$(findmnt -n -o TARGET --target "$dir")" = / ] ||
      { echo "SKIP: $dir is a file system of its own, which an overlay over / does not show"; exit 77; }
  done
  installed_before=$(dpkg-query -W -f='${Status}' stayvo 2>/dev/null)
  unshare --mount --propagation private bash "$0" "$deb" --inside
  status=$?
  # The machine itself: no package, no program folder, no test user.
  failures=0
  [ "$(dpkg-query -W -f='${Status}' stayvo 2>/dev/null)" = "$installed_before" ] ||
    { echo "FAIL - the machine's dpkg database changed"; failures=1; }
  if [ -z "$installed_before" ] && [ -e /usr/lib/stayvo ]; then
    echo "FAIL - /usr/lib/stayvo appeared on the machine"; failures=1
  fi
  getent passwd "$user" >/dev/null && { echo "FAIL - the test user reached the machine"; failures=1; }
  [ "$failures" -eq 0 ] && echo "ok   - the machine is as it was"
  [ "$status" -eq 0 ] && [ "$failures" -eq 0 ]
  exit
fi

# From here on inside the private mount namespace.
source "$here/../linux/e2e/lib.sh"
e2e_init "$deb"
for tool in Xvfb trayer xdotool xwininfo ip chroot; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
TMP=$(mktemp -d /tmp/stayvo-deb.XXXXXX)
root="$TMP/root"
# Every mount under TMP goes before TMP is removed: a removal must never
# reach through a mount into the real system.
unmount_all() {
  [ -n "$APP" ] && kill -9 "$APP" 2>/dev/null
  umount -R -l "$root" 2>/dev/null
  umount -l "$TMP/layer" 2>/dev/null
  if grep -qF " $TMP" /proc/self/mounts; then
    echo "FAIL - something is still mounted under $TMP: not removing it"
    TMP=""
  fi
  cleanup
}
trap unmount_all EXIT
trap 'exit 1' INT TERM

# --- The package file.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$TMP/lintian.txt" 2>&1
check "lintian: no error, no warning" test $? -eq 0
sed 's/^/  lintian: /' "$TMP/lintian.txt" | grep -v 'root privileges'
# Lintian only informs about missing hardening; every program must have it.
# The echo helper is built with _FORTIFY_SOURCE like the rest, but every
# buffer it reads into has a size the compiler proves: no call is left for
# glibc to check, which lintian cannot tell from no fortification.
hardening=$(lintian -I --tags hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-relro,hardening-no-pie \
  "$deb" 2>&1 | grep -v 'root privileges' |
  grep -vx 'I: stayvo: hardening-no-fortify-functions \[usr/lib/stayvo/stayvo-echo\]')
check "every program is built with Debian's hardening flags${hardening:+: $hardening}" test -z "$hardening"

contents="$TMP/contents"
dpkg-deb -x "$deb" "$contents"
metainfo="$contents/usr/share/metainfo/example.quorva.Stayvo.metainfo.xml"
check "appstreamcli validate --no-net" appstreamcli validate --no-net "$metainfo"
check "desktop-file-validate" \
  desktop-file-validate "$contents/usr/share/applications/example.quorva.Stayvo.desktop"
for file in usr/lib/stayvo/stayvo usr/lib/stayvo/stayvo-echo usr/lib/stayvo/hilfe/index.html usr/share/man/man1/stayvo.1.gz \
  usr/share/doc/stayvo/copyright usr/share/icons/hicolor/16x16/apps/stayvo.png \
  usr/share/icons/hicolor/128x128/apps/stayvo.png; do
  check "contains /$file" test -s "$contents/$file"
done
check "/usr/bin/stayvo points into the program folder" \
  test "$(readlink "$contents/usr/bin/stayvo")" = ../lib/stayvo/stayvo
check "the copyright file names the MIT licence and Stayvo-Team" \
  bash -c "grep -qx 'License: MIT' '$contents/usr/share/doc/stayvo/copyright' &&
           grep -qx 'Copyright: 2026 Stayvo-Team' '$contents/usr/share/doc/stayvo/copyright'"
for pattern in '<metadata_license>CC0-1.0<' '<project_license>MIT<' '<summary xml:lang="de">' \
  '<p xml:lang="de">' '<screenshot type="default">' '<content_rating type="oars-1.1"' \
  '<launchable type="desktop-id">example.quorva.Stayvo.desktop<' '<binary>stayvo</binary>'; do
  check "AppStream data: $pattern" grep -qF "$pattern" "$metainfo"
done
man_page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$contents/usr/share/man/man1/stayvo.1.gz" 2>&1)
for words in BEZEICHNUNG '~/.config/stayvo/Stayvo.ini' AUTOSTART BEENDEN; do
  check "the man page tells: $words" grep -qF "$words" <<<"$man_page"
done
depends=$(dpkg-deb -f "$deb" Depends)
check "depends on xdg-utils, libcap2-bin and Qt's libraries ($depends)" \
  bash -c "grep -q 'xdg-utils' <<<'$depends' && grep -q 'libcap2-bin' <<<'$depends' &&
           grep -q 'libqt6widgets6' <<<'$depends'"
check "recommends qt6-wayland" test "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland
version=$(dpkg-deb -f "$deb" Version)
check "the file name carries the package's version $version" \
  test "$(basename "$deb" | cut -d_ -f2)" = "$version"
check "the AppStream release is $version" grep -qF "<release version=\"$version\"" "$metainfo"
check "the man page is of $version" grep -qF "Stayvo $version" <<<"$man_page"
check "the changelog's entry is $version" \
  bash -c "zcat '$contents/usr/share/doc/stayvo/changelog.gz' | head -n1 | grep -qF 'stayvo ($version)'"

# --- A throw-away system: an overlay over / with its upper layer in a tmpfs.
mkdir -p "$TMP/layer" "$root"
mount -t tmpfs tmpfs "$TMP/layer" || skip "cannot mount a tmpfs"
mkdir -p "$TMP/layer/upper" "$TMP/layer/work"
mount -t overlay overlay -o "lowerdir=/,upperdir=$TMP/layer/upper,workdir=$TMP/layer/work" "$root" ||
  skip "cannot mount an overlay over /"
mount -t proc proc "$root/proc"
# A /dev of its own with the few nodes dpkg and the program use.
mount -t tmpfs -o mode=755 tmpfs "$root/dev"
for node in null:1:3 zero:1:5 random:1:8 urandom:1:9 tty:5:0; do
  IFS=: read -r name major minor <<<"$node"
  mknod -m 666 "$root/dev/$name" c "$major" "$minor"
done
in_root() { chroot "$root" "$@"; }

cp "$deb" "$root/root/stayvo.deb"
in_root dpkg -i /root/stayvo.deb >"$TMP/dpkg-install.log" 2>&1
check "dpkg -i installs the package" test "$(in_root dpkg-query -W -f='${Status}' stayvo)" = \
  "install ok installed"
check "/usr/bin/stayvo reaches the program" \
  test "$(in_root readlink -f /usr/bin/stayvo)" = /usr/lib/stayvo/stayvo
check "the postinst gives the echo helper cap_net_raw, permitted only" \
  test "$(in_root getcap /usr/lib/stayvo/stayvo-echo | awk '{print $2}')" = cap_net_raw=p
in_root useradd --create-home --shell /bin/sh "$user"
home="/home/$user"
runtime="/tmp/runtime-$user"
mkdir -p "$root$runtime"
in_root chown "$user:" "$runtime"
chmod 700 "$root$runtime"

start_x
# The X server's socket folder, read-only, once the server has made it.
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" && mount -o remount,bind,ro "$root/tmp/.X11-unix" ||
  fail "cannot show the X server's sockets inside the copy"
start_tray
make_namespace
# The chroot reads its own hosts file: the probe host is loopback there too.
echo "127.0.0.1 $PROBE_HOST" >>"$root/etc/hosts"

# The user's own settings: auto-ping at start, 0:05; ping sockets stay closed
# in the namespace, as on a stock Debian.
mkdir -p "$root$home/.config/stayvo"
printf '[Options]\nInterval=3\nPingOnStartup=1\n' >"$root$home/.config/stayvo/Stayvo.ini"
in_root chown -R "$user:" "$home/.config"

# The installed program as the ordinary user, on our display, in the namespace.
ip netns exec "$NETNS" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$home" USER="$user" LANG=C.UTF-8 \
  DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$runtime" DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent" \
  chroot --userspec="$user:$user" "$root" /usr/bin/stayvo >>"$TMP/app.log" 2>&1 &
APP=$!
check "the tray icon appears" wait_for 15 has_tray_icon
click_tray 3
check "a right click shows the options window" wait_for 5 has_options_window
# The interval list lies at 67, 69 (53 x 21): open it, three up to 0:01, take it.
window=$(options_window)
xdotool mousemove --window "$window" 93 79 click 1
sleep 0.5
xdotool key Up Up Up Return
settings="$root$home/.config/stayvo/Stayvo.ini"
check "the chosen interval is saved in the user's own file" \
  wait_for 5 grep -q '^Interval=0' "$settings"
read -r sent letters < <(echoes 4)
check "the installed program sends an echo a second through its helper (saw $sent in 4 s)" \
  in_range "$sent" 2 5
check "the user's file belongs to the user" test "$(stat -c %u "$settings" 2>/dev/null)" = \
  "$(in_root id -u "$user")"
check "nothing is written into the program folder" test ! -e "$root/usr/lib/stayvo/Stayvo.ini"
kill -TERM "$APP"
check "SIGTERM ends the program" app_ended 5

# --- Removal: every file of the package goes.
in_root dpkg -r stayvo >"$TMP/dpkg-remove.log" 2>&1
check "dpkg -r removes the package" bash -c "! chroot '$root' dpkg-query -W -f='\${Status}' stayvo 2>/dev/null | grep -q installed"
left=()
while read -r path; do
  path=${path#.}
  [ -z "$path" ] && continue
  if [ -d "$contents$path" ] && [ ! -L "$contents$path" ]; then
    # Shared folders (/usr/share/...) stay; the package's own go.
    case "$path" in /usr/lib/stayvo | /usr/lib/stayvo/* | /usr/share/doc/stayvo) ;; *) continue ;; esac
  fi
  { [ -e "$root$path" ] || [ -L "$root$path" ]; } && left+=("$path")
done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's,/$,,')
check "dpkg -r leaves none of the package's files (${left[*]:-none left})" test "${#left[@]}" -eq 0
finish
