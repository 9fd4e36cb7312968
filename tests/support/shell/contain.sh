#!/usr/bin/env bash
# Runs one test in a PID and mount namespace of its own, so that nothing it
# starts or mounts outlives it, however it ends:
#   contain.sh COMMAND ARGS...
# ctest ends a test past its TIMEOUT with SIGKILL, and a test's own EXIT trap
# never runs then; an inner time limit would still lose to a SIGKILL from
# outside. Namespaces need no co-operation from the test: when unshare dies
# (SIGKILL, Ctrl-C, SIGTERM), --kill-child kills the namespace's first
# process, the kernel kills every other process in it, and with the last one
# the mount namespace goes, taking along
#   - a fresh /tmp (the test's folders, Xvfb's lock files and sockets),
#   - a fresh /run/netns and /etc/netns (named network namespaces and their
#     hosts files; a network namespace nothing holds any more is freed),
#   - every tmpfs or overlay the test mounts.
# The Wine prefix that a Windows test shares with the others, and a checkout
# or build that lies below /tmp, are carried in from the outer /tmp.
#
# Only root can make these namespaces. Run by anyone else, or inside such a
# namespace already, the command runs as it is: such a caller cannot create
# network namespaces or mounts either, and the tests that need them skip.
set -u
if [ "${1:-}" = --inside ]; then
  shift
  project=$(cd "$(dirname "$0")/../../.." && pwd)
  outer_tmp=/proc/self/fd/9
  exec 9</tmp
  mount -t tmpfs -o mode=1777 stayvo-tmp /tmp || { echo "FAIL: cannot mount a private /tmp"; exit 1; }
  mkdir -p /run/netns /etc/netns || exit 1
  mount -t tmpfs -o mode=755 stayvo-netns /run/netns || { echo "FAIL: cannot mount /run/netns"; exit 1; }
  mount -t tmpfs -o mode=755 stayvo-etc-netns /etc/netns || { echo "FAIL: cannot mount /etc/netns"; exit 1; }
  # carry PATH WHAT: a folder of the outer /tmp, seen at the same place.
  carry() {
    [[ "$1" == /tmp/?* ]] || return 0
    mkdir -p "$1" && mount --no-canonicalize --bind "$outer_tmp/${1#/tmp/}" "$1" ||
      { echo "FAIL: cannot carry $2 into the private /tmp"; exit 1; }
  }
  # A checkout or build below /tmp (a CI clone, say) stays in sight: its top
  # folder under /tmp, once.
  for place in "$project" "$PWD"; do
    [[ "$place" == /tmp/?* ]] || continue
    top="/tmp/$(cut -d/ -f3 <<<"$place")"
    mountpoint -q "$top" || carry "$top" "$top"
  done
  carry "${WINEPREFIX:-}" "the Wine prefix"
  exec 9<&-
  # This shell stays the namespace's first process: it reaps what the test
  # leaves orphaned and hands on the test's exit status.
  "$@" &
  test_pid=$!
  trap 'kill -TERM "$test_pid" 2>/dev/null' TERM INT HUP
  while :; do
    wait "$test_pid"
    status=$?
    kill -0 "$test_pid" 2>/dev/null || exit "$status"
  done
fi

if [ "$(id -u)" -ne 0 ] || [ -n "${STAYVO_CONTAINED:-}" ]; then
  exec "$@"
fi
STAYVO_CONTAINED=1 exec unshare --pid --fork --kill-child --mount --propagation private \
  --mount-proc bash "$0" --inside "$@"
