#pragma once
// Sockets, IPv4 name lookup and ICMP echo on Linux. The echo goes through an
// unprivileged ICMP datagram ("ping") socket where net.ipv4.ping_group_range
// allows one; elsewhere through the echo helper, the one part of the program
// that may hold CAP_NET_RAW. This process never opens a raw socket.
#include <mutex>
#include <set>

#include "probe/NetworkPort.h"

namespace stayvo {

enum class IcmpSocketKind { None, Datagram, Helper };

class LinuxNetwork : public NetworkPort {
 public:
  // The helper beside the running program, or the one named (tests).
  LinuxNetwork();
  explicit LinuxNetwork(std::string echoHelperPath);

  int SocketsStartup() override;
  int SocketsCleanup() override;
  std::optional<std::array<std::uint8_t, 4>> LookupHost(const std::string& hostName) override;
  std::uint32_t InetAddr(const std::string& text) override;
  // A ping socket when one opens, else a handle for echoes through the helper.
  IcmpHandle IcmpCreateFile() override;
  std::uint32_t IcmpSendEcho(IcmpHandle handle, std::uint32_t destination, const std::string& data,
                             EchoReplyBuffer& replyBuffer, std::uint32_t timeoutMs) override;
  void IcmpCloseHandle(IcmpHandle handle) override;

  // Which way an open handle sends (None for a closed or foreign one).
  IcmpSocketKind SocketKind(IcmpHandle handle) const;
  const std::string& EchoHelperPath() const { return echoHelperPath_; }

 private:
  std::string echoHelperPath_;
  mutable std::mutex mutex_;  // the handles are opened on the probe worker
  std::set<IcmpHandle> helperHandles_;
  IcmpHandle nextHelperHandle_;
};

}  // namespace stayvo
