// Address text and name lookup on the host; nothing here leaves the machine
// ("localhost" and numeric names are answered locally).
#include <gtest/gtest.h>

#include <cstring>

#include "probe/linux/LinuxNetwork.h"

namespace stayvo {
namespace {

// Copying the bytes in memory order lets the expected arrays be read in dotted order on any host.
std::array<std::uint8_t, 4> InMemory(std::uint32_t value) {
  std::array<std::uint8_t, 4> bytes{};
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

TEST(LinuxNetwork, InetAddrGivesTheAddressAsItLiesInMemoryOrNone) {
  LinuxNetwork network;
  using A = std::array<std::uint8_t, 4>;
  EXPECT_EQ(InMemory(network.InetAddr("127.0.0.1")), (A{127, 0, 0, 1}));
  EXPECT_EQ(InMemory(network.InetAddr("192.0.2.7")), (A{192, 0, 2, 7}));
  // Each refused text gives kInaddrNone: the all-ones address, an octet above 255, a name, empty
  // text and trailing characters.
  for (const char* refused : {"255.255.255.255", "300.1.2.3", "localhost", "", "1.2.3.4x"}) {
    EXPECT_EQ(network.InetAddr(refused), kInaddrNone) << '"' << refused << '"';
  }
}

TEST(LinuxNetwork, LookupHostGivesTheIpv4AddressInNetworkOrder) {
  LinuxNetwork network;
  using A = std::array<std::uint8_t, 4>;
  EXPECT_EQ(network.LookupHost("localhost"), (A{127, 0, 0, 1}));
  EXPECT_EQ(network.LookupHost("127.0.0.5"), (A{127, 0, 0, 5}));
}

TEST(LinuxNetwork, SocketsStartAndStopAlwaysSucceed) {
  LinuxNetwork network;
  EXPECT_EQ(network.SocketsStartup(), 0);
  EXPECT_EQ(network.SocketsCleanup(), 0);
  // A second stop with no start before it must still return 0.
  EXPECT_EQ(network.SocketsCleanup(), 0) << "an extra stop must not fail";
}

}  // namespace
}  // namespace stayvo
