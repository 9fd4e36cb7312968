#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace stayvo {

// ICMP_ECHO_REPLY as it lies at the head of the reply buffer (32-bit Windows
// layout, little-endian). Only Status and RoundTripTime are ever read.
inline constexpr std::size_t kEchoReplyRecordSize = 28;
inline constexpr std::size_t kEchoReplyBufferSize = 278;  // record + 250 bytes of room
inline constexpr std::size_t kEchoAddressOffset = 0;      // network order, as in memory
inline constexpr std::size_t kEchoStatusOffset = 4;
inline constexpr std::size_t kEchoRoundTripOffset = 8;
inline constexpr std::size_t kEchoDataSizeOffset = 12;    // 2 bytes
inline constexpr std::size_t kEchoDataOffset = kEchoReplyRecordSize;  // the echoed data follows
inline constexpr std::uint32_t kEchoTimeoutMs = 500;
inline constexpr std::uint32_t kInaddrNone = 0xFFFFFFFFu;

using EchoReplyBuffer = std::array<std::uint8_t, kEchoReplyBufferSize>;

// A little-endian field of the record, width bytes (at most 4) at offset.
inline std::uint32_t ReadEchoField(const EchoReplyBuffer& buffer, std::size_t offset,
                                   std::size_t width = 4) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value |= std::uint32_t{buffer[offset + i]} << (8 * i);
  return value;
}

inline void WriteEchoField(EchoReplyBuffer& buffer, std::size_t offset, std::uint32_t value,
                           std::size_t width = 4) {
  for (std::size_t i = 0; i < width; ++i) {
    buffer[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}
using IcmpHandle = std::uintptr_t;  // 0 = no handle

// Sockets library, IPv4 name lookup and the ICMP echo facility.
class NetworkPort {
 public:
  virtual ~NetworkPort() = default;
  // WSAStartup(0x0101): 0 means started.
  virtual int SocketsStartup() = 0;
  // WSACleanup: 0 means success.
  virtual int SocketsCleanup() = 0;
  // gethostbyname: the first IPv4 address in network order, or nothing.
  virtual std::optional<std::array<std::uint8_t, 4>> LookupHost(const std::string& hostName) = 0;
  // inet_addr: the address in network order as it lies in memory, or kInaddrNone.
  virtual std::uint32_t InetAddr(const std::string& text) = 0;
  virtual IcmpHandle IcmpCreateFile() = 0;
  // IcmpSendEcho: sends data to the address (as InetAddr gave it), waits up to
  // timeoutMs, leaves one ICMP_ECHO_REPLY at the head of the buffer and
  // returns the number of replies (0 on failure or timeout).
  virtual std::uint32_t IcmpSendEcho(IcmpHandle handle, std::uint32_t destination,
                                     const std::string& data, EchoReplyBuffer& replyBuffer,
                                     std::uint32_t timeoutMs) = 0;
  virtual void IcmpCloseHandle(IcmpHandle handle) = 0;
};

// Receives every text a probe composes. The program discards them; tests and
// diagnostics may listen.
class StatusSink {
 public:
  virtual ~StatusSink() = default;
  virtual void StatusOut(const std::string& text) = 0;
};

}  // namespace stayvo
