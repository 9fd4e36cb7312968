#include "probe/linux/IcmpStatus.h"

#include <cerrno>

#include "probe/Winsock.h"

namespace stayvo {

namespace {

constexpr std::uint8_t kDestUnreachable = 3;
constexpr std::uint8_t kSourceQuench = 4;
constexpr std::uint8_t kTimeExceeded = 11;
constexpr std::uint8_t kParameterProblem = 12;

}  // namespace

// ICMP error                                      status
// 3/0 net, 3/6 net unknown, 3/9 net prohibited,
//     3/11 net unreachable for TOS                11002 net unreachable
// 3/1 host, 3/7, 3/8, 3/10, 3/12, 3/13 (filtered),
//     3/14, 3/15 and unknown codes                11003 host unreachable
// 3/2 protocol                                    11004
// 3/3 port                                        11005
// 3/4 fragmentation needed                        11009 packet too big
// 3/5 source route failed                         11012 bad route
// 11/0 TTL exceeded in transit                    11013
// 11/1 fragment reassembly time exceeded          11014
// 12/x parameter problem                          11015
// 4/0 source quench                               11016
// any other message                               11050 general failure
std::int32_t StatusFromIcmpError(std::uint8_t type, std::uint8_t code) {
  switch (type) {
    case kDestUnreachable:
      switch (code) {
        case 0:
        case 6:
        case 9:
        case 11:
          return kIpDestNetUnreachable;
        case 2:
          return kIpDestProtUnreachable;
        case 3:
          return kIpDestPortUnreachable;
        case 4:
          return kIpPacketTooBig;
        case 5:
          return kIpBadRoute;
        default:
          return kIpDestHostUnreachable;
      }
    case kTimeExceeded:
      return code == 1 ? kIpTtlExpiredReassem : kIpTtlExpiredTransit;
    case kParameterProblem:
      return kIpParamProblem;
    case kSourceQuench:
      return kIpSourceQuench;
    default:
      return kIpGeneralFailure;
  }
}

// errno                                           status
// EHOSTUNREACH (an "unreachable" route, failed
//     neighbour resolution)                       11003 host unreachable
// EACCES (a "prohibit" route)                     11003, as the ICMP "filtered"
// EMSGSIZE                                        11009 packet too big
// ENOBUFS, ENOMEM                                 11006 no resources
// ENETUNREACH (no route at all), ENETDOWN,
//     EINVAL (a "blackhole" route), EPERM and
//     everything else                             11050 general failure
// No route at all is a local failure, not an answer from the network: the
// Windows echo call reports it as a general failure too.
std::int32_t StatusFromErrno(int error) {
  switch (error) {
    case EHOSTUNREACH:
    case EACCES:
      return kIpDestHostUnreachable;
    case EMSGSIZE:
      return kIpPacketTooBig;
    case ENOBUFS:
    case ENOMEM:
      return kIpNoResources;
    default:
      return kIpGeneralFailure;
  }
}

}  // namespace stayvo
