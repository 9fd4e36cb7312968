#include "probe/linux/SocketEcho.h"

#include <arpa/inet.h>
#include <linux/errqueue.h>
#include <linux/filter.h>
#include <linux/icmp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <vector>

#include "probe/Winsock.h"
#include "probe/linux/IcmpPacket.h"
#include "probe/linux/IcmpStatus.h"

namespace stayvo {

namespace {

using Clock = std::chrono::steady_clock;

// Our reply is 72 bytes (92 with the IP header); anything longer is not ours.
constexpr std::size_t kReceiveBufferSize = 1500;

// Address as it lies in memory (network order), the way the record holds it.
void WriteAddress(EchoReplyBuffer& buffer, std::uint32_t networkOrderAddress) {
  std::memcpy(buffer.data() + kEchoAddressOffset, &networkOrderAddress, 4);
}

void WriteOutcome(EchoReplyBuffer& buffer, std::int32_t status, std::uint32_t roundTripMs) {
  WriteEchoField(buffer, kEchoStatusOffset, static_cast<std::uint32_t>(status));
  WriteEchoField(buffer, kEchoRoundTripOffset, roundTripMs);
}

std::uint32_t ElapsedMs(Clock::time_point since) {
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Sequence numbers run on across handles, so a late reply to an earlier
// echo of this process never passes for the current one.
std::uint16_t NextSequence() {
  static std::atomic<std::uint16_t> sequence{
      static_cast<std::uint16_t>(Clock::now().time_since_epoch().count())};
  return sequence.fetch_add(1, std::memory_order_relaxed);
}

// A raw socket's identifier is our process id.
std::uint16_t RawSocketIdentifier() { return static_cast<std::uint16_t>(getpid()); }

// Lets only echo replies with our identifier into a raw socket's queue, so a
// flood of other processes' replies cannot crowd ours out. The raw socket
// hands the filter the packet from its IP header on.
bool AttachRawReplyFilter(int fd, std::uint16_t id) {
  sock_filter code[] = {
      BPF_STMT(BPF_LDX | BPF_B | BPF_MSH, 0),                   // x = IP header length
      BPF_STMT(BPF_LD | BPF_B | BPF_IND, 0),                    // ICMP type
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ICMP_ECHOREPLY, 0, 3),
      BPF_STMT(BPF_LD | BPF_H | BPF_IND, 4),                    // ICMP identifier
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, id, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, 0xFFFFFFFFu),                   // keep
      BPF_STMT(BPF_RET | BPF_K, 0),                             // drop
  };
  sock_fprog program{static_cast<unsigned short>(std::size(code)), code};
  return setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) == 0;
}

struct QueuedError {
  bool concernsUs = false;
  std::int32_t status = 0;
  std::uint32_t offender = 0;  // network order; 0 when unknown
};

// One entry from the socket's error queue; nullopt when it is empty.
std::optional<QueuedError> ReadErrorQueue(int fd, std::uint16_t id, std::uint16_t sequence) {
  std::array<std::uint8_t, 576> data;
  alignas(cmsghdr) char control[512];
  iovec iov{data.data(), data.size()};
  msghdr message{};
  message.msg_iov = &iov;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  const ssize_t size = recvmsg(fd, &message, MSG_ERRQUEUE | MSG_DONTWAIT);
  if (size < 0) return std::nullopt;
  QueuedError result;
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level != SOL_IP || c->cmsg_type != IP_RECVERR) continue;
    sock_extended_err error{};
    std::memcpy(&error, CMSG_DATA(c), sizeof error);
    if (error.ee_origin == SO_EE_ORIGIN_ICMP) {
      result.status = StatusFromIcmpError(error.ee_type, error.ee_code);
      sockaddr_in offender{};
      std::memcpy(&offender, CMSG_DATA(c) + sizeof error, sizeof offender);
      if (offender.sin_family == AF_INET) result.offender = offender.sin_addr.s_addr;
    } else {
      result.status = StatusFromErrno(static_cast<int>(error.ee_errno));
    }
    const std::size_t held = std::min(static_cast<std::size_t>(size), data.size());
    result.concernsUs = ErrorConcernsRequest(std::span(data.data(), held), id, sequence);
    return result;
  }
  return result;  // an entry without an IP error record: not ours
}

// ICMP errors about our request arrive on the error queue.
int WithErrorQueue(int fd) {
  const int on = 1;
  if (fd >= 0 && setsockopt(fd, SOL_IP, IP_RECVERR, &on, sizeof on) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

int OpenPingSocket() {
  return WithErrorQueue(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
}

int OpenRawEchoSocket() {
  const int fd = WithErrorQueue(socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP));
  if (fd < 0) return -1;
  // A raw socket sees every ICMP message for the host; let only echo
  // replies through. Not fatal: the reply check filters anyway.
  icmp_filter filter{~(1u << ICMP_ECHOREPLY)};
  setsockopt(fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
  AttachRawReplyFilter(fd, RawSocketIdentifier());
  return fd;
}

std::uint32_t EchoOverSocket(int fd, std::uint32_t destination, const std::string& data,
                             EchoReplyBuffer& replyBuffer, std::uint32_t timeoutMs) {
  int type = 0;
  socklen_t typeLength = sizeof type;
  if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 ||
      (type != SOCK_DGRAM && type != SOCK_RAW)) {
    WriteOutcome(replyBuffer, kIpGeneralFailure, 0);
    return 0;
  }
  const bool isRaw = type == SOCK_RAW;
  const std::span payload(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());

  // A ping socket writes its own identifier into the request; a raw one
  // carries ours.
  std::uint16_t id = isRaw ? RawSocketIdentifier() : 0;
  const std::uint16_t sequence = NextSequence();
  const std::vector<std::uint8_t> request = BuildEchoRequest(id, sequence, payload);

  // Connecting keeps replies and errors from other hosts off the socket.
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_addr.s_addr = destination;
  const auto start = Clock::now();
  if (connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0 ||
      send(fd, request.data(), request.size(), MSG_NOSIGNAL) < 0) {
    WriteOutcome(replyBuffer, StatusFromErrno(errno), 0);
    return 0;
  }
  if (!isRaw) {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
      WriteOutcome(replyBuffer, kIpGeneralFailure, 0);
      return 0;
    }
    id = ntohs(local.sin_port);
  }

  const auto deadline = start + std::chrono::milliseconds(timeoutMs);
  std::array<std::uint8_t, kReceiveBufferSize> packet;  // nothing to allocate or clear per echo
  for (;;) {
    const auto now = Clock::now();
    if (now >= deadline) break;
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    pollfd waiting{fd, POLLIN, 0};
    const int ready = poll(&waiting, 1, static_cast<int>(remaining));
    if (ready < 0) {
      if (errno == EINTR) continue;
      WriteOutcome(replyBuffer, StatusFromErrno(errno), 0);
      return 0;
    }
    if (ready == 0) continue;
    if (waiting.revents & POLLNVAL) {
      WriteOutcome(replyBuffer, kIpGeneralFailure, 0);
      return 0;
    }
    if (waiting.revents & POLLERR) {
      bool queued = false;
      while (const auto error = ReadErrorQueue(fd, id, sequence)) {
        queued = true;
        if (!error->concernsUs) continue;
        WriteAddress(replyBuffer, error->offender);
        WriteOutcome(replyBuffer, error->status, ElapsedMs(start));
        return 0;
      }
      if (!queued) {
        // A pending error without a queue entry: clear it, or poll would
        // report it again at once.
        int pending = 0;
        socklen_t length = sizeof pending;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &length);
      }
    }
    if (!(waiting.revents & POLLIN)) continue;
    // A failed receive only hands over a pending error that the error queue
    // also holds; the next poll reads it from there.
    const ssize_t size = recv(fd, packet.data(), packet.size(), MSG_DONTWAIT);
    if (size < 0) continue;
    if (!ParseEchoReply(std::span(packet.data(), static_cast<std::size_t>(size)), isRaw, id,
                        sequence, payload)) {
      continue;
    }
    const std::uint32_t roundTrip = ElapsedMs(start);
    const std::size_t copied = std::min(data.size(), kEchoReplyBufferSize - kEchoDataOffset);
    WriteAddress(replyBuffer, destination);
    WriteOutcome(replyBuffer, 0, roundTrip);
    WriteEchoField(replyBuffer, kEchoDataSizeOffset, static_cast<std::uint32_t>(data.size()), 2);
    std::copy_n(payload.begin(), copied, replyBuffer.begin() + kEchoDataOffset);
    return 1;
  }
  WriteOutcome(replyBuffer, kIpReqTimedOut, 0);
  return 0;
}

}  // namespace stayvo
