#pragma once
// A name lookup the probe can give up on. The system's resolver cannot be
// cancelled (a name server that stalls over TCP holds it for ever), so the
// lookup runs on a helper thread and the caller waits for it only until a
// deadline. A helper still stuck then is left behind, never waited for, and
// ends when its lookup returns; the next lookup gets a helper of its own. So
// a lookup stuck for ever costs its own helper and nothing else.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include "probe/NetworkPort.h"

namespace stayvo {

inline constexpr std::chrono::milliseconds kLookupDeadline{10000};

// Passes every call through to the network, the lookup with a deadline.
class LookupDeadline : public NetworkPort {
 public:
  // At most this many helpers are left behind at once; while that many still
  // hang, a lookup fails at once instead of starting another.
  static constexpr int kMostLeftBehind = 3;

  // The helpers share ownership of the network: one left behind may outlive
  // this object and whoever made the network.
  explicit LookupDeadline(std::shared_ptr<NetworkPort> network,
                          std::chrono::milliseconds deadline = kLookupDeadline);
  // The caller keeps the network for as long as a helper may use it.
  explicit LookupDeadline(NetworkPort& network, std::chrono::milliseconds deadline = kLookupDeadline);
  ~LookupDeadline() override;
  LookupDeadline(const LookupDeadline&) = delete;
  LookupDeadline& operator=(const LookupDeadline&) = delete;

  int SocketsStartup() override { return network_->SocketsStartup(); }
  int SocketsCleanup() override { return network_->SocketsCleanup(); }
  // Nothing after the deadline, and nothing at once after Cancel or while
  // kMostLeftBehind helpers hang. Called by one thread at a time.
  std::optional<std::array<std::uint8_t, 4>> LookupHost(const std::string& hostName) override;
  std::uint32_t InetAddr(const std::string& text) override { return network_->InetAddr(text); }
  IcmpHandle IcmpCreateFile() override { return network_->IcmpCreateFile(); }
  std::uint32_t IcmpSendEcho(IcmpHandle handle, std::uint32_t destination, const std::string& data,
                             EchoReplyBuffer& replyBuffer, std::uint32_t timeoutMs) override {
    return network_->IcmpSendEcho(handle, destination, data, replyBuffer, timeoutMs);
  }
  void IcmpCloseHandle(IcmpHandle handle) override { network_->IcmpCloseHandle(handle); }

  // The program ends: a lookup being waited for fails at once, and so does
  // every later one. Callable from any thread.
  void Cancel();
  // How many helpers given up on still hang in their lookups.
  int LeftBehind() const { return *leftBehind_; }

 private:
  struct Helper;
  std::shared_ptr<Helper> TakeHelper();

  std::shared_ptr<NetworkPort> network_;
  std::chrono::milliseconds deadline_;
  // Counted down by each helper left behind when its lookup returns.
  std::shared_ptr<std::atomic<int>> leftBehind_;
  std::mutex mutex_;  // guards helper_ and cancelled_ against Cancel
  std::shared_ptr<Helper> helper_;  // takes the next lookup; none before the first
  bool cancelled_ = false;
};

}  // namespace stayvo
