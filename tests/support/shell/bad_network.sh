# Bad networks inside a network namespace that the caller made: a host that
# never answers, and name servers that take questions and hold them. Shared
# by the end-to-end tests and scripts/bench; the caller ends the name server
# (its process id is in NAME_SERVER_PID).

BAD_NETWORK_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# silent_host NAMESPACE ADDRESS: ADDRESS sits behind a veth link whose other
# end, in the same namespace, has no address and drops what it gets: echoes
# to it go out and are never answered. A fixed neighbour entry spares the
# ARP question. tcpdump on "silent0" sees the echoes.
silent_host() {
  ip -n "$1" link add silent0 type veth peer name silent1 &&
    ip -n "$1" addr add "${2%.*}.1/24" dev silent0 &&
    ip -n "$1" link set silent1 up &&
    ip -n "$1" link set silent0 up &&
    ip -n "$1" neigh replace "$2" lladdr 02:00:00:00:00:02 dev silent0 nud permanent
}

# resolver_at_loopback NAMESPACE [OPTIONS]: the namespace's resolver asks
# 127.0.0.1 only, with the given resolver options (glibc's defaults when none:
# 5 s x 2 attempts).
resolver_at_loopback() {
  { echo "nameserver 127.0.0.1"; [ -n "${2:-}" ] && echo "options $2"; } \
    >"/etc/netns/$1/resolv.conf"
}

# name_server NAMESPACE MODE LOG [ADDRESS]: starts name_server.py on
# 127.0.0.1:53 in the namespace ("silent"; "stall", which SIGUSR1 mends to
# answer with ADDRESS; or "once", which holds only the first question and
# answers every later one with ADDRESS); waits until it listens.
name_server() {
  : >"$3"
  ip netns exec "$1" /usr/bin/python3 "$BAD_NETWORK_DIR/name_server.py" "$2" "$3" ${4:+"$4"} &
  NAME_SERVER_PID=$!
  local i
  for i in $(seq 50); do
    grep -qx ready "$3" && return 0
    sleep 0.1
  done
  echo "the name server did not start" >&2
  return 1
}

# question_held LOG PROTOCOL: true once a question reached the name server
# over "udp" or "tcp".
question_held() { grep -q "^$2 " "$1"; }
