// wsock32 and icmp.dll through the core's network layer, against loopback
// and against a namespace where nothing answers. These run only through
// wine-test.sh, which prepares the network and says what to expect.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "Fakes.h"
#include "probe/Winsock.h"
#include "probe/win32/Win32Network.h"
#include "util/RandomText.h"

namespace stayvo::win32 {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

class IcmpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target = Env("STAYVO_ICMP_TARGET");
    if (target.empty()) GTEST_SKIP() << "STAYVO_ICMP_TARGET not set: run through wine-test.sh";
    ASSERT_TRUE(winsock.SocketsStart());
  }
  void TearDown() override {
    if (target.empty()) return;
    winsock.SocketsStop();
    EXPECT_TRUE(messages.shown.empty()) << "the sockets shut down with an error";
  }
  // One echo with a fresh 64-letter payload; the status and the time it took.
  std::pair<std::int32_t, double> Echo(const std::string& address) {
    random.Seed(12345.5);
    const std::string payload = RandomText(64, random);
    EchoReply reply{};
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t status = winsock.IcmpEcho(address, payload, reply);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    roundTrip = reply.roundTripTime;
    return {status, took.count()};
  }

  std::string target;
  Win32Network network;
  stayvo::testing::RecordingMessages messages;
  GenericWinsockModule winsock{network, messages};
  RandomGenerator random;
  std::uint32_t roundTrip = 0;
};

TEST_F(IcmpTest, LoopbackAnswers) {
  EXPECT_EQ(winsock.ResolveHost("localhost"), "127.0.0.1");
  const auto [status, took] = Echo(target);
  EXPECT_EQ(EchoStatusText(status), "0   [ ip success ]");
  EXPECT_LT(roundTrip, 500u);
}

TEST_F(IcmpTest, NoAnswerTimesOutAfterHalfASecond) {
  const auto [status, took] = Echo(target);
  EXPECT_EQ(EchoStatusText(status), "11010   [ ip req timed out ]");
  // The echo waited for its reply before giving up.
  EXPECT_GE(took, 450.0);
}

TEST_F(IcmpTest, AnAddressTextThatIsNoAddressIsRefusedBeforeAnythingIsSent) {
  for (const char* text : {"300.1.2.3", "255.255.255.255", "one.one.one.one"}) {
    const auto [status, took] = Echo(text);
    EXPECT_EQ(EchoStatusText(status), "-1   [ inet_addr: bad IP format ]") << text;
  }
}

TEST_F(IcmpTest, ANameThatDoesNotResolveGivesAnEmptyAddress) {
  EXPECT_EQ(winsock.ResolveHost("stayvo-gibt-es-nicht.invalid"), "");
}

}  // namespace
}  // namespace stayvo::win32
