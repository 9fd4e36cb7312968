#pragma once
// Linux network outcomes turned into the IP status codes of the echo record.
#include <cstdint>

namespace stayvo {

// An ICMP error that came back for our request (type and code of the error
// message, as the error queue reports them).
std::int32_t StatusFromIcmpError(std::uint8_t type, std::uint8_t code);

// A failed socket call, or a locally raised error from the error queue.
std::int32_t StatusFromErrno(int error);

}  // namespace stayvo
