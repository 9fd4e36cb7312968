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
