#pragma once
// Sockets, IPv4 name lookup and ICMP echo on Linux. The echo goes through an
// unprivileged ICMP datagram ("ping") socket where net.ipv4.ping_group_range
// allows one, else through a raw socket (CAP_NET_RAW).
#include "probe/NetworkPort.h"

namespace stayvo {

enum class IcmpSocketKind { None, Datagram, Raw };

class LinuxNetwork : public NetworkPort {
 public:
  int SocketsStartup() override;
  int SocketsCleanup() override;
  std::optional<std::array<std::uint8_t, 4>> LookupHost(const std::string& hostName) override;
  std::uint32_t InetAddr(const std::string& text) override;
  IcmpHandle IcmpCreateFile() override;
  std::uint32_t IcmpSendEcho(IcmpHandle handle, std::uint32_t destination, const std::string& data,
                             EchoReplyBuffer& replyBuffer, std::uint32_t timeoutMs) override;
  void IcmpCloseHandle(IcmpHandle handle) override;

  // Which kind of socket stands behind a handle (None for a closed or foreign one).
  static IcmpSocketKind SocketKind(IcmpHandle handle);
};

}  // namespace stayvo
