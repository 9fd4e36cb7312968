#pragma once
// A name lookup the probe can give up on. The system's resolver cannot be
// cancelled (a name server that stalls over TCP holds it for ever), so the
// lookup runs on a helper thread of its own and the caller waits for it only
// until a deadline; a helper still stuck then is left behind and never
// waited for.
#include <chrono>
#include <memory>

#include "probe/NetworkPort.h"

namespace stayvo {

inline constexpr std::chrono::milliseconds kLookupDeadline{10000};

// Passes every call through to the network, the lookup with a deadline.
class LookupDeadline : public NetworkPort {
 public:
  LookupDeadline(NetworkPort& network, std::chrono::milliseconds deadline = kLookupDeadline);
  ~LookupDeadline() override;
  LookupDeadline(const LookupDeadline&) = delete;
  LookupDeadline& operator=(const LookupDeadline&) = delete;

  int SocketsStartup() override { return network_.SocketsStartup(); }
  int SocketsCleanup() override { return network_.SocketsCleanup(); }
  // Nothing after the deadline, and nothing at once while a lookup given up
  // on earlier still hangs: at most one is ever left behind.
  std::optional<std::array<std::uint8_t, 4>> LookupHost(const std::string& hostName) override;
  std::uint32_t InetAddr(const std::string& text) override { return network_.InetAddr(text); }
  IcmpHandle IcmpCreateFile() override { return network_.IcmpCreateFile(); }
  std::uint32_t IcmpSendEcho(IcmpHandle handle, std::uint32_t destination, const std::string& data,
                             EchoReplyBuffer& replyBuffer, std::uint32_t timeoutMs) override {
    return network_.IcmpSendEcho(handle, destination, data, replyBuffer, timeoutMs);
  }
  void IcmpCloseHandle(IcmpHandle handle) override { network_.IcmpCloseHandle(handle); }

  // The program ends: a lookup being waited for fails at once, and so does
  // every later one. Callable from any thread.
  void Cancel();
  // True while a lookup given up on has not returned yet.
  bool LeftBehind() const;

 private:
  struct Helper;
  NetworkPort& network_;
  std::chrono::milliseconds deadline_;
  std::shared_ptr<Helper> helper_;  // shared with the helper thread, which may outlive us
};

}  // namespace stayvo
