#pragma once
// One ICMP echo over an ICMP socket, shared by the program (ping sockets) and
// its echo helper (a raw socket, opened with CAP_NET_RAW).
#include <cstdint>
#include <string>

#include "probe/NetworkPort.h"

namespace stayvo {

// An unprivileged ICMP datagram ("ping") socket, or -1 with errno set where
// net.ipv4.ping_group_range leaves out our group.
int OpenPingSocket();

// A raw ICMP socket that queues only echo replies carrying this process's
// identifier, or -1 with errno set. Needs CAP_NET_RAW.
int OpenRawEchoSocket();

// Sends data to destination (network order) over fd, waits up to timeoutMs
// for the reply to exactly this request and fills the reply record as
// IcmpSendEcho does: 1 for a reply, 0 with a status otherwise.
std::uint32_t EchoOverSocket(int fd, std::uint32_t destination, const std::string& data,
                             EchoReplyBuffer& replyBuffer, std::uint32_t timeoutMs);

}  // namespace stayvo
