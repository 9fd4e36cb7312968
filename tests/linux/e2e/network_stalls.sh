#!/bin/bash
# The real program on bad networks, in a network namespace of its own: a host
# that never answers, a name server that swallows questions, and one that
# answers with the truncation flag and then holds the TCP retry for ever.
# While a probe is held the GUI keeps answering, SIGTERM ends the program,
# and once the name server answers again the next probe's echo goes out.
# Usage: network_stalls.sh path/to/stayvo path/to/xwatch
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
source "$E2E_DIR/../../support/shell/bad_network.sh"
XWATCH=${2:?usage: $0 path/to/stayvo path/to/xwatch}
SILENT=10.9.0.2  # routed to a link that drops everything
# The probe blocks for its 500 ms echo wait, or for a whole lookup, when it
# runs on the GUI thread; a healthy event loop answers in a few ms.
LONGEST_ANSWER_MS=300

require Xvfb trayer openbox xdotool xwininfo xprop tcpdump ip
[ -x "$XWATCH" ] || { echo "FAIL: no xwatch at $XWATCH"; exit 1; }
setup
start_x
start_window_manager
start_tray
make_namespace
open_ping_sockets
silent_host "$NETNS" "$SILENT" || { echo "FAIL: cannot add a veth link"; exit 1; }
ip netns exec "$NETNS" tcpdump -i silent0 -n -l 'icmp[icmptype] == icmp-echo' \
  >"$TMP/silent0.txt" 2>"$TMP/tcpdump.log" &
sandbox_remember $!
wait_for 5 grep -qs listening "$TMP/tcpdump.log" || { echo "FAIL: tcpdump did not start"; exit 1; }
write_ini 0 1

# How often the case's probe has been held so far: echoes to the silent
# host, or questions that reached the name server over UDP or TCP.
held_count() {
  case $CASE in
    silent-host) grep -c "> $SILENT: ICMP echo request" "$TMP/silent0.txt" ;;
    silent-dns) grep -c '^udp ' "$TMP/dns.log" ;;
    stall-dns) grep -c '^tcp ' "$TMP/dns.log" ;;
  esac
}
held_since() { [ "$(held_count)" -gt "$1" ]; }
echoes_to_silent() { grep -c "> $SILENT: ICMP echo request" "$TMP/silent0.txt"; }
echoed_since() { [ "$(echoes_to_silent)" -gt "$1" ]; }

# start_held: a fresh program, auto-ping every second, once its probe is held.
start_held() {
  local before
  before=$(held_count)
  start_app
  wait_for 10 has_tray_icon && wait_for 15 held_since "$before"
}

longest_ping_answer() {
  "$XWATCH" stall stayvo 3 | sort -n | tail -n 1
}

below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a != "" && a + 0 < b + 0) }'; }

stop_app() {
  [ -n "$APP" ] || return 0
  kill -TERM "$APP"
  app_ended 5 || { kill -9 "$APP" 2>/dev/null; APP=""; }
}

for CASE in silent-host silent-dns stall-dns; do
  echo "# $CASE"
  case $CASE in
    silent-host) sandbox_hosts_file "$NETNS" "$SILENT" "$PROBE_HOST" ;;
    silent-dns | stall-dns)
      sandbox_hosts_file "$NETNS"
      resolver_at_loopback "$NETNS"
      name_server "$NETNS" "${CASE%-dns}" "$TMP/dns.log" "$SILENT" || exit 1
      SERVER=$NAME_SERVER_PID
      sandbox_remember "$SERVER"
      ;;
  esac

  check "$CASE: a probe is held" start_held
  held_at=$SECONDS
  longest=$(longest_ping_answer)
  check "$CASE: the GUI answers pings while probes are held (longest ${longest:-none} ms)" \
    below "$longest" "$LONGEST_ANSWER_MS"
  click_tray 3
  check "$CASE: a right click shows the options window within 2 s" wait_for 2 has_options_window

  if [ "$CASE" = stall-dns ]; then
    # Past the lookup's 10 s deadline: the next probe's lookup has a helper
    # of its own, held as well (up to three helpers are left behind).
    [ $((held_at + 11 - SECONDS)) -gt 0 ] && sleep $((held_at + 11 - SECONDS))
    before=$(echoes_to_silent)
    kill -USR1 "$SERVER"
    check "$CASE: once the name server answers again, an echo goes to its address" \
      wait_for 15 echoed_since "$before"
  fi
  stop_app

  # SIGTERM while a probe is held, on a fresh program.
  if [ "$CASE" = stall-dns ]; then
    kill "$SERVER"
    wait "$SERVER" 2>/dev/null
    name_server "$NETNS" stall "$TMP/dns.log" "$SILENT" || exit 1
    SERVER=$NAME_SERVER_PID
    sandbox_remember "$SERVER"
  fi
  check "$CASE: a fresh program's probe is held" start_held
  kill -TERM "$APP"
  check "$CASE: SIGTERM ends it within 3 s, cleanly" app_ended 3
  stop_app
  if [ -n "${SERVER:-}" ]; then
    kill "$SERVER"
    wait "$SERVER" 2>/dev/null
    SERVER=""
  fi
done
finish
