# Builds the libFuzzer targets of tests/fuzz and runs each one from its seed
# corpus. Sourced by scripts/fuzz and scripts/test (after common.sh).

STAYVO_FUZZ_FLAGS="-fsanitize=fuzzer-no-link $STAYVO_SANITIZE_FLAGS"

stayvo_fuzz_build() {
  local dir="$1"
  stayvo_configure "$dir" clang -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSTAYVO_BUILD_APP=OFF -DSTAYVO_BUILD_FUZZERS=ON \
    -DCMAKE_C_FLAGS="$STAYVO_FUZZ_FLAGS" -DCMAKE_CXX_FLAGS="$STAYVO_FUZZ_FLAGS" || return 1
  cmake --build "$dir" -j "$(stayvo_jobs)" --target stayvo_fuzzers
}

# Runs every target for the given number of seconds. New inputs go to the
# build folder, never into the checked-in corpus; an input that breaks a
# property is kept in <dir>/artifacts. Sets STAYVO_FUZZ_PASSED and
# STAYVO_FUZZ_FAILED; fails when any target failed.
stayvo_fuzz_run() {
  local dir="$1" seconds="$2" target name work log
  STAYVO_FUZZ_PASSED=0
  STAYVO_FUZZ_FAILED=0
  mkdir -p "$dir/artifacts"
  for target in "$dir"/tests/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=${target##*/fuzz_}
    work="$dir/work/$name"
    log="$dir/work/$name.log"
    mkdir -p "$work"
    if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
         -artifact_prefix="$dir/artifacts/$name-" "$work" "$STAYVO_ROOT/tests/fuzz/corpus/$name" \
         >"$log" 2>&1; then
      echo "fuzz $name: ok, $(grep -Eo 'Done [0-9]+ runs' "$log" | tail -n 1 | cut -d' ' -f2) runs in ${seconds}s"
      STAYVO_FUZZ_PASSED=$((STAYVO_FUZZ_PASSED + 1))
    else
      echo "fuzz $name: FAILED (log: $log)"
      grep -E 'property broken|ERROR|SUMMARY|^(before|after|read back|arguments|parsed|split|line|Exec)' "$log" | head -n 20
      ls -t "$dir/artifacts/$name-"* 2>/dev/null | head -n 1 | sed 's/^/  input kept in /'
      STAYVO_FUZZ_FAILED=$((STAYVO_FUZZ_FAILED + 1))
    fi
  done
  [ $((STAYVO_FUZZ_PASSED + STAYVO_FUZZ_FAILED)) -gt 0 ] || { echo "no fuzz targets built"; return 1; }
  [ "$STAYVO_FUZZ_FAILED" -eq 0 ]
}
