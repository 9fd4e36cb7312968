# The checks every shell test reports with, in one format:
#   ok   - what          a check that held
#   FAIL - what          a check that did not (counted in FAILURES)
#   FAIL: why            a set-up that failed: the test ends with 1
#   SKIP: why            what the machine lacks: the test ends with 77
# and wait_for, the one way to wait for a condition.
FAILURES=${FAILURES:-0}

# check "what" command...: runs the command and reports the outcome.
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok   - $what"
  else
    echo "FAIL - $what"
    FAILURES=$((FAILURES + 1))
  fi
}

skip() {
  echo "SKIP: $*"
  exit 77
}

fail() {
  echo "FAIL: $*"
  exit 1
}

# wait_for seconds command...: true as soon as the command is.
wait_for() {
  local tenths=$(($1 * 10)) i
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
