#pragma once
// ICMP echo packets as they pass through an ICMP socket: building our request
// and recognising the reply to it. Pure functions over bytes, no sockets.
#include <cstdint>
#include <span>
#include <vector>

namespace stayvo {

inline constexpr std::uint8_t kIcmpEchoReply = 0;
inline constexpr std::uint8_t kIcmpEchoRequest = 8;
inline constexpr std::size_t kIcmpHeaderSize = 8;

// Internet checksum (one's complement sum of 16-bit words, big-endian).
std::uint16_t IcmpChecksum(std::span<const std::uint8_t> bytes);

// Echo request with identifier, sequence number and data, checksum filled in.
std::vector<std::uint8_t> BuildEchoRequest(std::uint16_t id, std::uint16_t sequence,
                                           std::span<const std::uint8_t> data);

// True when packet is the echo reply to our request: type 0, valid checksum,
// our identifier and sequence number, and exactly our data echoed. A raw
// socket hands over the IP header too (isRaw); a datagram ("ping") socket
// starts at the ICMP header. Everything else (other programs' replies, our
// own outgoing request seen on loopback, ICMP errors) is false.
bool ParseEchoReply(std::span<const std::uint8_t> packet, bool isRaw, std::uint16_t expectedId,
                    std::uint16_t expectedSequence, std::span<const std::uint8_t> payload);

// Whether an error from the socket's error queue is about our request. The
// queued bytes are the start of the offending ICMP message; a locally raised
// error carries none and always belongs to the socket that caused it.
bool ErrorConcernsRequest(std::span<const std::uint8_t> offending, std::uint16_t id,
                          std::uint16_t sequence);

}  // namespace stayvo
