#!/bin/bash
# The real program and the signals not covered by the end-to-end tests:
# SIGINT and SIGHUP remove the tray icon and end it cleanly, as SIGTERM does;
# SIGKILL at any moment of its start, while it writes the interval back into
# a large settings file, leaves that file whole: the old one or the new one.
source "$(dirname "$0")/../e2e/lib.sh"
e2e_init "$1"
require Xvfb trayer xdotool xwininfo ip
setup
start_x
start_tray
make_namespace
write_ini 6 0

for signal in INT HUP; do
  start_app
  check "started for SIG$signal, the icon appears" wait_for 10 has_tray_icon
  kill -"$signal" "$APP"
  check "SIG$signal removes the tray icon" wait_for 5 no_tray_icon
  check "SIG$signal ends the program cleanly" app_ended 5
done
check "Stayvo.ini keeps every line" cmp "$TMP/Stayvo.ini.before" "$TMP/prog/Stayvo.ini"

# Nearly 1 MB (the most the program reads) of someone else's data after our
# section: the write at start takes a while. "Interval=2.5" reads as index 2, which the start writes back.
data=$(head -c 1000000 /dev/zero | tr '\0' 'x')
printf '; Von Hand\r\n[Options]\r\nInterval=2.5\r\n\r\n[Fremd]\r\nDaten=%s\r\n' "$data" >"$TMP/old.ini"
printf '; Von Hand\r\n[Options]\r\nInterval=2\r\n\r\n[Fremd]\r\nDaten=%s\r\n' "$data" >"$TMP/new.ini"
put_old_ini() {
  cp "$TMP/old.ini" "$TMP/prog/Stayvo.ini"
  sandbox_give_to_user "$TMP/prog/Stayvo.ini"
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
written() { cmp -s "$TMP/prog/Stayvo.ini" "$TMP/new.ini"; }

# How long the start takes up to its write on this machine, now: one start
# left alone. The kills are spread over twice that, so that some come before
# the write and some after, on a fast machine or a loaded one.
put_old_ini
start_app
started=$(now_ms)
until written || ! app_running || [ $(($(now_ms) - started)) -gt 20000 ]; do sleep 0.005; done
write_ms=$(($(now_ms) - started))
check "an unkilled start writes the interval back (after $write_ms ms)" written
kill -TERM "$APP"
check "and ends cleanly on SIGTERM" app_ended 5
wait_for 5 no_tray_icon
spread_ms=$((write_ms * 2))

old=0 new=0 broken=0 leftovers=0
for round in $(seq 15); do
  put_old_ini
  start_app
  delay_ms=$(((round - 1) * spread_ms / 14))
  sleep "$((delay_ms / 1000)).$(printf '%03d' $((delay_ms % 1000)))"
  kill -KILL "$APP"
  wait "$APP" 2>/dev/null
  APP=""
  if cmp -s "$TMP/prog/Stayvo.ini" "$TMP/old.ini"; then
    old=$((old + 1))
  elif cmp -s "$TMP/prog/Stayvo.ini" "$TMP/new.ini"; then
    new=$((new + 1))
  else
    broken=$((broken + 1))
    echo "round $round: Stayvo.ini is neither ($(stat -c %s "$TMP/prog/Stayvo.ini") bytes)"
  fi
  for f in "$TMP"/prog/.Stayvo.ini.*; do
    [ -e "$f" ] && leftovers=$((leftovers + 1)) && rm -f "$f"
  done
  wait_for 5 no_tray_icon
done
echo "15 kills: old file $old, new file $new, damaged $broken; hidden temporary files left: $leftovers"
check "SIGKILL never leaves a damaged settings file" test "$broken" = 0
check "some kills came before the write and some after it" test "$old" -gt 0 -a "$new" -gt 0
finish
