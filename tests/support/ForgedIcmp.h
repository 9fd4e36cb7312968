#pragma once
// ICMP echo messages as another host (or a forger) would send them, built
// here by hand so that they check the program's own packet code rather than
// repeat it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace stayvo::testing {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kEchoReplyType = 0;
inline constexpr std::uint8_t kEchoRequestType = 8;

// The Internet checksum: one's complement of the one's complement sum of
// the big-endian 16-bit words, an odd last byte padded with zero.
inline std::uint16_t InternetChecksum(std::span<const std::uint8_t> bytes) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    sum += static_cast<std::uint32_t>(bytes[i]) << 8;
    if (i + 1 < bytes.size()) sum += bytes[i + 1];
  }
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

// The message changed at one byte, its checksum made valid again.
inline Bytes Rewritten(Bytes message, std::size_t at, std::uint8_t value) {
  message[at] = value;
  message[2] = message[3] = 0;
  const std::uint16_t checksum = InternetChecksum(message);
  message[2] = static_cast<std::uint8_t>(checksum >> 8);
  message[3] = static_cast<std::uint8_t>(checksum);
  return message;
}

// An echo message of the given type with identifier, sequence and data.
inline Bytes EchoMessage(std::uint8_t type, std::uint16_t id, std::uint16_t sequence,
                         std::span<const std::uint8_t> data) {
  Bytes message = {type,
                   0,
                   0,
                   0,
                   static_cast<std::uint8_t>(id >> 8),
                   static_cast<std::uint8_t>(id),
                   static_cast<std::uint8_t>(sequence >> 8),
                   static_cast<std::uint8_t>(sequence)};
  message.insert(message.end(), data.begin(), data.end());
  return Rewritten(std::move(message), 0, type);
}

// The reply a host sends to an echo request.
inline Bytes ForgedEchoReply(std::uint16_t id, std::uint16_t sequence,
                             std::span<const std::uint8_t> data) {
  return EchoMessage(kEchoReplyType, id, sequence, data);
}

// An IPv4 header (with optionsBytes of options) in front of an ICMP message,
// as a raw socket delivers it.
inline Bytes WithIpHeader(const Bytes& icmp, std::size_t optionsBytes = 0,
                          std::uint8_t protocol = 1) {
  const std::size_t headerSize = 20 + optionsBytes;
  Bytes packet(headerSize + icmp.size(), 0);
  packet[0] = static_cast<std::uint8_t>(0x40 | headerSize / 4);
  const std::size_t total = headerSize + icmp.size();
  packet[2] = static_cast<std::uint8_t>(total >> 8);
  packet[3] = static_cast<std::uint8_t>(total);
  packet[8] = 64;
  packet[9] = protocol;
  packet[12] = packet[16] = 127;
  packet[15] = packet[19] = 1;
  for (std::size_t i = 20; i < headerSize; ++i) packet[i] = 1;  // NOP options
  std::copy(icmp.begin(), icmp.end(), packet.begin() + static_cast<std::ptrdiff_t>(headerSize));
  return packet;
}

}  // namespace stayvo::testing
