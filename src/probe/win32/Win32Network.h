#pragma once
// Windows Sockets 1.1 (wsock32) and the ICMP library (icmp.dll) behind
// NetworkPort. icmp.dll has no import library in MinGW, and a program that
// linked it statically would not start where it is missing: it is loaded on
// first use, and an echo without it has no handle.
#include "probe/NetworkPort.h"

namespace stayvo::win32 {

class Win32Network : public NetworkPort {
 public:
  int SocketsStartup() override;
  int SocketsCleanup() override;
  std::optional<std::array<std::uint8_t, 4>> LookupHost(const std::string& hostName) override;
  std::uint32_t InetAddr(const std::string& text) override;
  // INVALID_HANDLE_VALUE, or no icmp.dll, gives 0.
  IcmpHandle IcmpCreateFile() override;
  // The reply count of IcmpSendEcho; the record is left as the call filled it.
  std::uint32_t IcmpSendEcho(IcmpHandle handle, std::uint32_t destination, const std::string& data,
                             EchoReplyBuffer& replyBuffer, std::uint32_t timeoutMs) override;
  void IcmpCloseHandle(IcmpHandle handle) override;
};

}  // namespace stayvo::win32
