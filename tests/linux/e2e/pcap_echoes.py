#!/usr/bin/python3
"""Counts the ICMP echo requests in a capture file and how many of them carry
exactly 64 capital letters. Prints both numbers."""
import re
import struct
import sys

LINK_HEADER = {1: 14, 113: 16, 0: 4, 101: 0}  # Ethernet, Linux cooked, null, raw


def main(path):
    data = open(path, "rb").read()
    if len(data) < 24:
        print(0, 0)
        return
    endian = "<" if struct.unpack("<I", data[:4])[0] in (0xA1B2C3D4, 0xA1B23C4D) else ">"
    link = LINK_HEADER.get(struct.unpack(endian + "I", data[20:24])[0], 14)
    offset, echoes, letters = 24, 0, 0
    while offset + 16 <= len(data):
        length = struct.unpack(endian + "I", data[offset + 8:offset + 12])[0]
        packet = data[offset + 16:offset + 16 + length]
        offset += 16 + length
        ip = packet[link:]
        if len(ip) < 20 or ip[9] != 1:
            continue
        icmp = ip[(ip[0] & 0x0F) * 4:]
        if not icmp or icmp[0] != 8:
            continue
        echoes += 1
        if re.fullmatch(rb"[A-Z]{64}", icmp[8:]):
            letters += 1
    print(echoes, letters)


if __name__ == "__main__":
    main(sys.argv[1])
