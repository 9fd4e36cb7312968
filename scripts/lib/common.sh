# Shared by scripts/run and scripts/test.
STAYVO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=packages.sh
source "$STAYVO_ROOT/scripts/lib/packages.sh"

stayvo_jobs() { nproc 2>/dev/null || echo 2; }

# stayvo_stop_on_failure: for scripts under set -e: the first command that
# fails stops the script with one line that names it.
stayvo_stop_on_failure() {
  set -eE
  trap 'echo "${0##*/}: stopped: \"$BASH_COMMAND\" failed (exit $?)" >&2' ERR
}

# clang's AddressSanitizer and UBSan, any report fatal: the sanitizer test
# stage, the fuzzers and the soak.
STAYVO_SANITIZE_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
STAYVO_SANITIZE_LINK_FLAGS="-fsanitize=address,undefined"
# ThreadSanitizer: the probe worker and the lookup helper against the GUI thread.
STAYVO_TSAN_FLAGS="-fsanitize=thread -fno-omit-frame-pointer"

# stayvo_configure DIR [clang] CMAKE_ARGS...: every build of this project is
# configured here, with Ninja, in DIR; "clang" first builds it with clang
# (the sanitizer, fuzzer and soak builds).
stayvo_configure() {
  local dir="$1" compilers=()
  shift
  if [ "${1:-}" = clang ]; then
    compilers=(CC=clang CXX=clang++)
    shift
  fi
  env "${compilers[@]}" cmake -S "$STAYVO_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}

# Configures the Linux release build in build/linux and builds the given
# targets (everything when none is named). The program lands in
# build/linux/stayvo; run, install and test share the one build.
stayvo_build_linux() {
  local build_dir="$STAYVO_ROOT/build/linux" targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  stayvo_configure "$build_dir" -DCMAKE_BUILD_TYPE=Release &&
    cmake --build "$build_dir" -j "$(stayvo_jobs)" "${targets[@]}"
}

# Whether ping sockets are open to one of this user's groups
# (net.ipv4.ping_group_range); where they are, the program needs no helper.
stayvo_ping_sockets_open() {
  local low high group
  read -r low high </proc/sys/net/ipv4/ping_group_range || return 1
  for group in $(id -G); do
    [ "$group" -ge "$low" ] && [ "$group" -le "$high" ] && return 0
  done
  return 1
}

# The lasting fix for closed ping sockets that needs no capability: printed by
# scripts/install and scripts/run.
STAYVO_PING_SYSCTL_FIX="echo 'net.ipv4.ping_group_range = 0 2147483647' | sudo tee /etc/sysctl.d/60-stayvo-ping.conf && sudo sysctl --system"

# stayvo_give_echo_capability HELPER: where ping sockets are closed to this
# user, gives the echo helper cap_net_raw+p with sudo (every build or copy
# drops it), and says so. False when the helper cannot get it.
stayvo_give_echo_capability() {
  local helper="$1" sudo=""
  stayvo_ping_sockets_open && return 0
  [ "$(id -u)" -eq 0 ] && return 0  # root's helper has the capability anyway
  if findmnt -no OPTIONS -T "$helper" | tr ',' '\n' | grep -qx nosuid; then
    echo "Ping sockets are closed to your groups, and $helper lies on a file system" \
      "mounted nosuid, where file capabilities are ignored: Stayvo cannot send echoes from there."
    echo "Open ping sockets for good instead: $STAYVO_PING_SYSCTL_FIX"
    return 1
  fi
  /usr/sbin/getcap "$helper" 2>/dev/null | grep -q 'cap_net_raw[=+]p' && return 0
  command -v sudo >/dev/null && sudo="sudo"
  echo "Ping sockets are closed to your groups (net.ipv4.ping_group_range): giving the echo" \
    "helper $helper the capability cap_net_raw+p with ${sudo:+sudo }setcap (each build drops it again)."
  if ! $sudo /usr/sbin/setcap cap_net_raw+p "$helper"; then
    echo "setcap failed: Stayvo will start but cannot send echoes, and says so."
    echo "Or open ping sockets for good: $STAYVO_PING_SYSCTL_FIX"
    return 1
  fi
}
