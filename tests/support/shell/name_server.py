#!/usr/bin/python3
"""A name server on 127.0.0.1:53 that misbehaves, for tests and the bench.

  name_server.py silent LOG          takes every question over UDP, never answers
  name_server.py stall LOG ADDRESS   answers over UDP with the truncation flag
                                     (and recursion available: glibc drops an
                                     answer without it), so the resolver asks
                                     again over TCP; takes those connections
                                     and never answers them. On SIGUSR1 it
                                     closes them and from then on answers every
                                     A question with ADDRESS over UDP and TCP.
  name_server.py once LOG ADDRESS    as stall for the first question only: its
                                     TCP retry is held for ever, and every later
                                     question is answered with ADDRESS at once.

Every question is logged as "udp NAME" or "tcp NAME" (and "mended" on the
signal) to LOG as it arrives, so a test knows a lookup is held.
"""
import select
import signal
import socket
import struct
import sys

QR, AA, TC, RD, RA = 0x8000, 0x0400, 0x0200, 0x0100, 0x0080
TYPE_A = 1


def question(packet):
    """The query's id, flags, question section (bytes) and name, or None."""
    if len(packet) < 12:
        return None
    ident, flags, count = struct.unpack("!HHH", packet[:6])
    if flags & QR or count != 1:
        return None
    labels, at = [], 12
    while at < len(packet) and packet[at] != 0:
        length = packet[at]
        labels.append(packet[at + 1:at + 1 + length].decode("ascii", "replace"))
        at += 1 + length
    end = at + 5
    if end > len(packet):
        return None
    qtype = struct.unpack("!H", packet[at + 1:at + 3])[0]
    return ident, flags, packet[12:end], ".".join(labels), qtype


def reply(query, extra_flags, address=None):
    ident, flags, section, _, qtype = query
    answers = b""
    if address and qtype == TYPE_A:
        # The name as a pointer to the question; a TTL of 0: nothing kept.
        answers = struct.pack("!HHHIH", 0xC00C, TYPE_A, 1, 0, 4) + socket.inet_aton(address)
    header = struct.pack("!HHHHHH", ident, QR | RA | (flags & RD) | extra_flags, 1,
                         1 if answers else 0, 0, 0)
    return header + section + answers


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("silent", "stall", "once"):
        sys.exit(__doc__)
    mode, log = sys.argv[1], open(sys.argv[2], "a", buffering=1)
    address = sys.argv[3] if mode in ("stall", "once") else None
    state = {"mended": False, "held": None}

    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.bind(("127.0.0.1", 53))
    tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    tcp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    tcp.bind(("127.0.0.1", 53))
    tcp.listen(8)
    held = []  # TCP connections left waiting
    answering = []  # TCP connections answered ("once", after the first)
    buffers = {}

    def mend(*_):
        state["mended"] = True

    signal.signal(signal.SIGUSR1, mend)
    log.write("ready\n")

    while True:
        if state["mended"] is True:
            for conn in held:
                conn.close()
            held.clear()
            buffers.clear()
            log.write("mended\n")
            state["mended"] = None  # done once
        readable, _, _ = select.select([udp, tcp] + held + answering, [], [], 0.2)
        for sock in readable:
            if sock is udp:
                packet, peer = udp.recvfrom(4096)
                query = question(packet)
                if not query:
                    continue
                log.write("udp %s\n" % query[3])
                if mode == "stall":
                    answered = state["mended"] is None
                    udp.sendto(reply(query, AA, address) if answered else reply(query, TC), peer)
                elif mode == "once":
                    # The first question's retry over TCP is the one held.
                    if state["held"] is None:
                        state["held"] = peer
                    answered = state["held"] != peer
                    udp.sendto(reply(query, AA, address) if answered else reply(query, TC), peer)
            elif sock is tcp:
                conn, _ = tcp.accept()
                if mode == "once" and held:
                    # Only the first connection is held; later ones are answered.
                    answering.append(conn)
                    buffers[conn] = b""
                    continue
                held.append(conn)
                buffers[conn] = b""
            else:
                data = sock.recv(4096)
                if not data:
                    (held if sock in held else answering).remove(sock)
                    buffers.pop(sock, None)
                    sock.close()
                    continue
                buffers[sock] += data
                packet = buffers[sock]
                if len(packet) < 2 or len(packet) < 2 + struct.unpack("!H", packet[:2])[0]:
                    continue
                size = struct.unpack("!H", packet[:2])[0]
                buffers[sock] = packet[2 + size:]
                query = question(packet[2:2 + size])
                if not query:
                    continue
                log.write("tcp %s\n" % query[3])
                if state["mended"] is None or sock in answering:
                    answer = reply(query, AA, address)
                    sock.sendall(struct.pack("!H", len(answer)) + answer)


if __name__ == "__main__":
    main()
