# Shared by scripts/run and scripts/test.
STAYVO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=packages.sh
source "$STAYVO_ROOT/scripts/lib/packages.sh"

stayvo_jobs() { nproc 2>/dev/null || echo 2; }

# Configures and builds the Linux program (and its tests unless told not to).
stayvo_build_linux() {
  local build_dir="$1" build_type="$2" tests="$3"
  cmake -S "$STAYVO_ROOT" -B "$build_dir" -G Ninja \
    -DCMAKE_BUILD_TYPE="$build_type" -DSTAYVO_BUILD_TESTS="$tests" >/dev/null
  cmake --build "$build_dir" -j "$(stayvo_jobs)"
}
