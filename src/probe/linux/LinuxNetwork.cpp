/*
 * Puts NetworkPort's calls onto Linux sockets. Names resolve through getaddrinfo to the first IPv4
 * address. An ICMP handle is either a ping socket's descriptor plus one, or a number from a
 * counter with the top bit set that is recorded in a mutex-guarded set. SocketKind tells the two
 * apart on every call: IcmpSendEcho dispatches on it to EchoOverSocket or EchoThroughHelper, and
 * IcmpCloseHandle closes the descriptor or drops the helper number.
 */
#include "probe/linux/LinuxNetwork.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <limits>

#include "probe/Winsock.h"
#include "probe/linux/EchoHelperClient.h"
#include "probe/linux/SocketEcho.h"

namespace stayvo {

namespace {

// Socket handles are descriptor + 1; helper handles have the top bit set and
// never reach a descriptor's range.
constexpr IcmpHandle kHelperHandleBit = IcmpHandle{1} << (sizeof(IcmpHandle) * 8 - 1);

// Handle 0 and any value whose descriptor would exceed int's range, helper handles among them,
// give -1. For example, handle 4 gives descriptor 3.
int HandleToFd(IcmpHandle handle) {
  if (handle == 0 || handle - 1 > static_cast<IcmpHandle>(std::numeric_limits<int>::max()))
    return -1;
  return static_cast<int>(handle - 1);
}

// A -1 descriptor is rejected before getsockopt. A closed descriptor or a non-socket fails
// getsockopt, and raw or stream sockets give false.
bool IsDatagramSocket(int fd) {
  int type = 0;
  socklen_t length = sizeof type;
  return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 &&
         type == SOCK_DGRAM;
}

}  // namespace

// Linux sockets need no library setup, so both report success as 0, the way WSAStartup does.
int LinuxNetwork::SocketsStartup() { return 0; }

int LinuxNetwork::SocketsCleanup() { return 0; }

std::optional<std::array<std::uint8_t, 4>> LinuxNetwork::LookupHost(const std::string& hostName) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;  // one entry per address, not one per socket type
  addrinfo* found = nullptr;
  // Any getaddrinfo error or an empty list gives nullopt. Past this point the list is freed on
  // every path.
  if (getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  std::optional<std::array<std::uint8_t, 4>> address;
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET || entry->ai_addr == nullptr) continue;
    const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
    std::array<std::uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &in->sin_addr.s_addr, 4);
    address = bytes;
    break;
  }
  freeaddrinfo(found);
  return address;
}

std::uint32_t LinuxNetwork::InetAddr(const std::string& text) {
  return static_cast<std::uint32_t>(inet_addr(text.c_str()));
}

LinuxNetwork::LinuxNetwork() : LinuxNetwork(EchoHelperBesideProgram()) {}

// The counter starts at the top bit plus one, so the first helper handle is never the bare bit.
LinuxNetwork::LinuxNetwork(std::string echoHelperPath)
    : echoHelperPath_(std::move(echoHelperPath)), nextHelperHandle_(kHelperHandleBit | 1) {}

IcmpHandle LinuxNetwork::IcmpCreateFile() {
  const int fd = OpenPingSocket();
  // Descriptor 0 becomes handle 1, which keeps 0 free to mean no handle.
  if (fd >= 0) return static_cast<IcmpHandle>(fd) + 1;
  // Asked anew for every probe: ping sockets opened later are used at once.
  std::lock_guard lock(mutex_);
  const IcmpHandle handle = nextHelperHandle_++;
  // After the largest value the increment wraps to 0; restarting at the top bit plus one keeps
  // every helper handle non-zero and marked.
  if (nextHelperHandle_ == 0) nextHelperHandle_ = kHelperHandleBit | 1;
  helperHandles_.insert(handle);
  return handle;
}

IcmpSocketKind LinuxNetwork::SocketKind(IcmpHandle handle) const {
  // A helper handle counts only while it is in the set, so a closed or never-issued one gives
  // None. Any other handle is checked with the kernel.
  if (handle & kHelperHandleBit) {
    std::lock_guard lock(mutex_);
    return helperHandles_.count(handle) != 0 ? IcmpSocketKind::Helper : IcmpSocketKind::None;
  }
  return IsDatagramSocket(HandleToFd(handle)) ? IcmpSocketKind::Datagram : IcmpSocketKind::None;
}

std::uint32_t LinuxNetwork::IcmpSendEcho(IcmpHandle handle, std::uint32_t destination,
                                         const std::string& data, EchoReplyBuffer& replyBuffer,
                                         std::uint32_t timeoutMs) {
  switch (SocketKind(handle)) {
    case IcmpSocketKind::Datagram:
      return EchoOverSocket(HandleToFd(handle), destination, data, replyBuffer, timeoutMs);
    case IcmpSocketKind::Helper:
      return EchoThroughHelper(echoHelperPath_, destination, data, replyBuffer, timeoutMs);
    case IcmpSocketKind::None:
      break;
  }
  // A handle of neither kind leaves a general-failure status and a zero round trip in the record
  // and reports no reply, as EchoOverSocket does for its own failures.
  WriteEchoField(replyBuffer, kEchoStatusOffset, static_cast<std::uint32_t>(kIpGeneralFailure));
  WriteEchoField(replyBuffer, kEchoRoundTripOffset, 0);
  return 0;
}

void LinuxNetwork::IcmpCloseHandle(IcmpHandle handle) {
  // A helper handle holds no descriptor, only its set entry, and erasing an unknown one does
  // nothing. Handle 0 maps to -1 below and closes nothing.
  if (handle & kHelperHandleBit) {
    std::lock_guard lock(mutex_);
    helperHandles_.erase(handle);
    return;
  }
  const int fd = HandleToFd(handle);
  if (fd >= 0) close(fd);
}

}  // namespace stayvo
