#pragma once
// The program's side of the echo helper: where ping sockets are closed to us,
// one echo is sent by the small helper program that alone may hold
// CAP_NET_RAW. A new helper runs for every echo, so a capability given to it
// while the program runs counts from the next echo on.
#include <cstdint>
#include <string>

#include "probe/NetworkPort.h"

namespace stayvo {

// The helper beside the running program's own executable.
std::string EchoHelperBesideProgram();

// One echo through the helper at helperPath; fills the reply record as
// IcmpSendEcho does. A helper that is missing, fails or says nothing gives
// general failure (11050), as an ICMP layer that cannot send does.
std::uint32_t EchoThroughHelper(const std::string& helperPath, std::uint32_t destination,
                                const std::string& data, EchoReplyBuffer& replyBuffer,
                                std::uint32_t timeoutMs);

// Whether the helper can open its raw socket here (it sends nothing).
bool EchoHelperCanSend(const std::string& helperPath);

}  // namespace stayvo
