/*
 * Builds ICMP echo requests and checks received packets against them, all over byte spans in
 * big-endian order. One checksum routine serves both sides: BuildEchoRequest writes it in, and
 * ParseEchoReply requires it to come to zero over the received message.
 */
#include "probe/linux/IcmpPacket.h"

#include <algorithm>

namespace stayvo {

namespace {

// The caller must keep offset + 1 in range; bytes 0x12, 0x34 read as 0x1234.
std::uint16_t ReadBe16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

constexpr std::uint8_t kIpProtocolIcmp = 1;
constexpr std::size_t kIpMinHeaderSize = 20;

}  // namespace

std::uint16_t IcmpChecksum(std::span<const std::uint8_t> bytes) {
  std::uint32_t sum = 0;
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) sum += ReadBe16(bytes, i);
  // An odd last byte is padded as the high half of a word. Carries are then folded back: 0x1FFFE
  // becomes 0xFFFF, whose complement is 0, the result for a message that holds its own correct
  // checksum.
  if (i < bytes.size()) sum += static_cast<std::uint32_t>(bytes[i]) << 8;
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

std::vector<std::uint8_t> BuildEchoRequest(std::uint16_t id, std::uint16_t sequence,
                                           std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> packet(kIcmpHeaderSize + data.size(), 0);
  packet[0] = kIcmpEchoRequest;
  packet[4] = static_cast<std::uint8_t>(id >> 8);
  packet[5] = static_cast<std::uint8_t>(id);
  packet[6] = static_cast<std::uint8_t>(sequence >> 8);
  packet[7] = static_cast<std::uint8_t>(sequence);
  std::copy(data.begin(), data.end(), packet.begin() + kIcmpHeaderSize);
  // The checksum bytes are still zero here, as the sum requires; id 0x1234 was stored as 0x12,
  // 0x34.
  const std::uint16_t checksum = IcmpChecksum(packet);
  packet[2] = static_cast<std::uint8_t>(checksum >> 8);
  packet[3] = static_cast<std::uint8_t>(checksum);
  return packet;
}

bool ParseEchoReply(std::span<const std::uint8_t> packet, bool isRaw, std::uint16_t expectedId,
                    std::uint16_t expectedSequence, std::span<const std::uint8_t> payload) {
  std::span<const std::uint8_t> icmp = packet;
  if (isRaw) {
    if (packet.size() < kIpMinHeaderSize || packet[0] >> 4 != 4) return false;
    // Header length counts 32-bit words: a first byte of 0x45 means version 4 and 20 bytes.
    const std::size_t headerSize = static_cast<std::size_t>(packet[0] & 0x0F) * 4;
    const std::size_t totalSize = ReadBe16(packet, 2);
    if (headerSize < kIpMinHeaderSize || totalSize < headerSize || totalSize > packet.size() ||
        packet[9] != kIpProtocolIcmp) {
      return false;
    }
    // Cut at the IP total length, so bytes after it are ignored.
    icmp = packet.subspan(headerSize, totalSize - headerSize);
  }
  // This exact size check also ensures that bytes 4 to 7 exist before they are read.
  if (icmp.size() != kIcmpHeaderSize + payload.size()) return false;
  if (icmp[0] != kIcmpEchoReply || icmp[1] != 0 || IcmpChecksum(icmp) != 0) return false;
  if (ReadBe16(icmp, 4) != expectedId || ReadBe16(icmp, 6) != expectedSequence) return false;
  return std::equal(payload.begin(), payload.end(), icmp.begin() + kIcmpHeaderSize);
}

bool ErrorConcernsRequest(std::span<const std::uint8_t> offending, std::uint16_t id,
                          std::uint16_t sequence) {
  if (offending.empty()) return true;
  // Otherwise it needs at least a full ICMP header of an echo request carrying the same id and
  // sequence.
  return offending.size() >= kIcmpHeaderSize && offending[0] == kIcmpEchoRequest &&
         ReadBe16(offending, 4) == id && ReadBe16(offending, 6) == sequence;
}

}  // namespace stayvo
