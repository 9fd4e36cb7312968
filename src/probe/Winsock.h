#pragma once
// The network layer beneath the probe: sockets start and stop, IPv4 name
// lookup, one ICMP echo, and the echo status texts.
#include <array>
#include <cstdint>
#include <string>

#include "probe/NetworkPort.h"
#include "util/SystemPorts.h"

namespace stayvo {

// IP status codes of the echo record (the Windows IP_STATUS values) that
// the program or a network adapter names.
inline constexpr std::int32_t kIpSuccess = 0;
inline constexpr std::int32_t kIpDestNetUnreachable = 11002;
inline constexpr std::int32_t kIpDestHostUnreachable = 11003;
inline constexpr std::int32_t kIpDestProtUnreachable = 11004;
inline constexpr std::int32_t kIpDestPortUnreachable = 11005;
inline constexpr std::int32_t kIpNoResources = 11006;
inline constexpr std::int32_t kIpPacketTooBig = 11009;
inline constexpr std::int32_t kIpReqTimedOut = 11010;
inline constexpr std::int32_t kIpBadRoute = 11012;
inline constexpr std::int32_t kIpTtlExpiredTransit = 11013;
inline constexpr std::int32_t kIpTtlExpiredReassem = 11014;
inline constexpr std::int32_t kIpParamProblem = 11015;
inline constexpr std::int32_t kIpSourceQuench = 11016;
inline constexpr std::int32_t kIpGeneralFailure = 11050;
inline constexpr std::int32_t kBadAddressStatus = -1;

// The part of ICMP_ECHO_REPLY the program reads.
struct EchoReply {
  std::uint32_t status = 0;
  std::uint32_t roundTripTime = 0;
};

std::string EchoStatusText(std::int32_t status);
std::string DottedAddress(const std::array<std::uint8_t, 4>& raw);

class GenericWinsockModule {
 public:
  GenericWinsockModule(NetworkPort& network, MessageBoxPort& messages)
      : network_(network), messages_(messages) {}

  bool SocketsStart();
  void SocketsStop();
  // Dotted text of the first IPv4 address; empty when the lookup fails.
  std::string ResolveHost(const std::string& hostName);
  // One echo with a 500 ms wait. 0 = reply (reply.roundTripTime holds the
  // time); -1 = not a dotted address; else an IP status of the table.
  std::int32_t IcmpEcho(const std::string& addressText, const std::string& payload,
                        EchoReply& reply);

 private:
  NetworkPort& network_;
  MessageBoxPort& messages_;
};

}  // namespace stayvo
