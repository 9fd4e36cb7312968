# Takes stock of the places a test run of this project could change on the
# machine, before and after the run, and names what changed:
#   - in the home: the desktop's menus, icons and MIME data, the autostart
#     folder, the program's own settings, Wine's default prefix, caches, the
#     desktop folder, and the home's top-level entries;
#   - named network namespaces and their /etc/netns folders;
#   - mounts;
#   - X servers' lock files;
#   - processes the run started (they carry GUARD_TOKEN in their environment)
#     that are still running.
# Sourced by scripts/test; tests/support/shell/guard_test.sh tests it.
#   guard_begin            a new token, exported; the run's processes inherit it
#   guard_stock FILE       writes the stock taking to FILE
#   guard_compare BEFORE AFTER   prints one line per change; false if any
# GUARD_HOME is the home looked at ($HOME by default); GUARD_SYSTEM=0 leaves
# out namespaces, mounts and X lock files.

# guard_environs: the /proc/PID/environ files that hold the token. A user
# reads its own; root's (the tests run through sudo) through sudo, never
# asking for a password.
guard_environs() {
  local pattern="^GUARD_TOKEN=$GUARD_TOKEN\$"
  grep -lsz "$pattern" /proc/[0-9]*/environ
  if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null; then
    sudo -n -- grep -lsz "$pattern" /proc/[0-9]*/environ 2>/dev/null
  fi
}

guard_begin() {
  GUARD_TOKEN="stayvo-guard-$$-$(od -An -N6 -tx1 /dev/urandom | tr -d ' \n')"
  export GUARD_TOKEN
}

# Files as "path type size mtime" below a folder; a cache only two levels
# deep, by name (other programs keep their caches busy while the tests run).
guard_tree() {
  local dir="$1" depth="${2:-}"
  [ -e "$dir" ] || return 0
  if [ -n "$depth" ]; then
    find "$dir" -maxdepth "$depth" -printf 'home %p %y\n' 2>/dev/null
  else
    find "$dir" -printf 'home %p %y %s %T@\n' 2>/dev/null
  fi
}

guard_home() {
  local home="${GUARD_HOME:-$HOME}" dir
  [ -d "$home" ] || return 0
  find "$home" -mindepth 1 -maxdepth 1 -printf 'home %p\n' 2>/dev/null
  for dir in .local/share/applications .local/share/icons .local/share/desktop-directories \
    .local/share/mime .config/menus .config/autostart .config/stayvo .wine Desktop; do
    guard_tree "$home/$dir"
  done
  guard_tree "$home/.cache" 2
}

# guard_parent PID: its parent's process id.
guard_parent() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  awk '{ print $2 }' <<<"$stat"
}

# guard_descends PID ANCESTOR: true when ANCESTOR is PID or one of its parents.
guard_descends() {
  local pid="$1"
  while [ -n "$pid" ] && [ "$pid" -gt 1 ]; do
    [ "$pid" = "$2" ] && return 0
    pid=$(guard_parent "$pid") || return 1
  done
  return 1
}

# Processes with the token in their environment, except the run's own shell
# and what this function starts to look. Called in a subshell of its own.
guard_processes() {
  [ -n "${GUARD_TOKEN:-}" ] || return 0
  local pid args me=$BASHPID
  for pid in $(guard_environs | tr '\0' '\n' | sed -n 's,^/proc/\([0-9]*\)/environ$,\1,p' | sort -un); do
    [ "$pid" = "$$" ] && continue
    guard_descends "$pid" "$me" && continue
    args=$({ tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null) || continue
    [ -n "$args" ] && echo "process $pid $args"
  done
}

guard_stock() {
  {
    guard_home
    [ "${GUARD_SYSTEM:-1}" = 1 ] || exit 0
    ip netns list 2>/dev/null | awk '{ print "netns " $1 }'
    find /etc/netns -mindepth 1 -maxdepth 1 -printf 'etc-netns %p\n' 2>/dev/null
    findmnt -rn -o TARGET,FSTYPE | sed 's/^/mount /'
    find /tmp -maxdepth 1 -name '.X*-lock' -printf 'x-lock %p\n' 2>/dev/null
    find /tmp/.X11-unix -mindepth 1 -maxdepth 1 -printf 'x-socket %p\n' 2>/dev/null
  } | LC_ALL=C sort >"$1"
  (guard_processes) >>"$1"
}

# Processes are named only when they are left after the run; namespaces,
# mounts and X servers only when they are new (others' that ended are none
# of the run's doing).
guard_compare() {
  local changes
  changes=$(LC_ALL=C diff <(grep -v '^process ' "$1") <(grep -v '^process ' "$2") |
    sed -n 's/^< \(home .*\)/gone: \1/p; s/^> /new: /p')
  changes+=$(grep '^process ' "$2" | sed 's/^/\nleft running: /')
  changes=$(sed '/^$/d' <<<"$changes")
  [ -z "$changes" ] && return 0
  echo "$changes"
  return 1
}
