#!/bin/bash
# Auto-ping is never stopped for good by a name lookup that hangs for ever
# (glibc's retry over TCP has no time limit), with the program run as the
# test's ordinary user, probing every second:
#   - a name server holds the first question's TCP retry for ever and
#     answers every later question at once: the stuck lookup costs only its
#     own helper thread, and once the probe's 10 s deadline has passed the
#     echoes go out again, one a second;
#   - a name server holds every TCP retry for ever: over 20 probes and more
#     the helpers left behind stay bounded (3), and so do the threads.
# SIGTERM ends the program promptly either way.
# Usage: stuck_lookup.sh path/to/stayvo
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
source "$E2E_DIR/../../support/shell/bad_network.sh"
MOST_LEFT_BEHIND=3  # LookupDeadline::kMostLeftBehind

require Xvfb trayer xdotool xwininfo setpriv ip
setup
start_x
start_tray
make_namespace
# Only the name server knows the probe host; it maps it to loopback.
sandbox_hosts_file "$NETNS"
resolver_at_loopback "$NETNS"
# The ordinary user's echoes go through a ping socket.
ip netns exec "$NETNS" sysctl -q -w net.ipv4.ping_group_range="0 2147483647"
write_ini 0 1
sandbox_as_user
chmod 755 "$TMP"
sandbox_give_to_user "$TMP/prog" "$TMP/home" "$TMP/runtime"

start_user_app() {
  sandbox_app_env "$TMP"
  ip netns exec "$NETNS" "${AS_USER[@]}" "${APP_ENV[@]}" "$TMP/prog/stayvo" >>"$TMP/app.log" 2>&1 &
  APP=$!
}
tcp_questions() { grep -c '^tcp ' "$TMP/dns.log"; }
held() { [ "$(tcp_questions)" -ge 1 ]; }
echoes_now() { sandbox_echoes_sent "$NETNS"; }
echoes_since() { [ "$(echoes_now)" -gt "$1" ]; }
threads() { ls "/proc/$APP/task" 2>/dev/null | wc -l; }
runs_as_user() { [ "$(stat -c %u "/proc/$APP" 2>/dev/null)" = "$SANDBOX_UID" ]; }
at_most() { [ "$1" -le "$2" ]; }

# ----- one lookup held for ever, every later one answered -----
name_server "$NETNS" once "$TMP/dns.log" 127.0.0.1 || exit 1
SERVER=$NAME_SERVER_PID
SANDBOX_PIDS+=("$SERVER")
start_user_app
check "the program runs as the ordinary user" wait_for 5 runs_as_user
check "the first lookup is held over TCP" wait_for 10 held
held_at=$SECONDS
before=$(echoes_now)
check "no echo while the first probe waits for its lookup" test "$(echoes_now)" = "$before"
check "echoes go out again once the lookup's deadline has passed" wait_for 15 echoes_since "$before"
check "the echoes resumed after 9 to 14 s" in_range $((SECONDS - held_at)) 9 14
sleep 1
start_threads=$(threads)
before=$(echoes_now)
sleep 10
sent=$(($(echoes_now) - before))
check "then one echo a second (saw $sent in 10 s)" in_range "$sent" 9 11
check "the stuck lookup costs one thread, no more ($(threads) threads, $start_threads before)" \
  at_most "$(threads)" "$start_threads"
check "only the first question was held ($(tcp_questions) over TCP)" test "$(tcp_questions)" = 1
kill -TERM "$APP"
check "SIGTERM ends it within 3 s, cleanly" app_ended 3
kill "$SERVER"
wait "$SERVER" 2>/dev/null

# ----- every lookup held for ever -----
name_server "$NETNS" stall "$TMP/dns.log" 127.0.0.1 || exit 1
SERVER=$NAME_SERVER_PID
SANDBOX_PIDS+=("$SERVER")
start_user_app
check "every lookup is held: the first" wait_for 10 held
first_threads=$(threads)
# 3 lookups given up on take 30 s; every probe after them fails at once:
# past 20 probes by 55 s.
for _ in $(seq 11); do
  sleep 5
  at_most "$(tcp_questions)" "$MOST_LEFT_BEHIND" || break
  at_most "$(threads)" $((first_threads + MOST_LEFT_BEHIND - 1)) || break
done
check "over 20 stuck probes at most $MOST_LEFT_BEHIND lookups were held ($(tcp_questions))" \
  test "$(tcp_questions)" = "$MOST_LEFT_BEHIND"
check "and the threads stayed bounded ($(threads), $first_threads with the first held)" \
  at_most "$(threads)" $((first_threads + MOST_LEFT_BEHIND - 1))
check "the program runs on" app_running
kill -TERM "$APP"
check "SIGTERM ends it within 3 s, cleanly" app_ended 3
finish
