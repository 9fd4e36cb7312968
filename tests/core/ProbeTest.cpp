/*
 * Tests the probe path from the bottom up: status codes turned into text, the sockets wrapper over
 * a fake network and UI, single ICMP echoes, and whole probes whose outcome reaches a recording
 * sink. FakeNetwork and FakeUi write into one shared EventLog, so the order of network and status
 * calls can be compared as a plain list of strings. The fixture wires the wrapper, a
 * RandomGenerator and the sink into one Probe, and each row of the outcome table resets that
 * shared state before it probes.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "probe/Probe.h"
#include "probe/Winsock.h"

namespace stayvo {
namespace {

using testing::EventLog;

TEST(EchoStatusTextTest, TableAndDefault) {
  // Codes with a text of their own sit beside neighbours that fall to the default: 11024 and 11049
  // lie between 11023 and 11050, and 11254 and 11256 lie around 11255. A mistake in a range shows
  // up here. -1 has its own text, while -2 and 1 do not.
  const std::vector<std::pair<std::int32_t, std::string>> cases = {
      {0, "0   [ ip success ]"},
      {500, "500   [ ping timeout ]"},
      {11001, "11001   [ ip buf too_small ]"},
      {11008, "11008   [ ip hw_error ]"},
      {11010, "11010   [ ip req timed out ]"},
      {11015, "11015   [ ip param_problem ]"},
      {11021, "11021   [ ip mtu_change ]"},
      {11023, "11023   [ ip addr added ]"},
      {11024, "11024   [ unknown  msg returned ]"},
      {11049, "11049   [ unknown  msg returned ]"},
      {11050, "11050   [ ip general failure ]"},
      {11254, "11254   [ unknown  msg returned ]"},
      {11255, "11255   [ ip pending ]"},
      {11256, "11256   [ unknown  msg returned ]"},
      {-1, "-1   [ inet_addr: bad IP format ]"},
      {-2, "-2   [ unknown  msg returned ]"},
      {1, "1   [ unknown  msg returned ]"},
  };
  for (const auto& [status, text] : cases) EXPECT_EQ(EchoStatusText(status), text) << status;
}

TEST(WinsockTest, DottedAddressAndLookup) {
  EXPECT_EQ(DottedAddress({10, 0, 0, 1}), "10.0.0.1");
  EXPECT_EQ(DottedAddress({255, 0, 200, 9}), "255.0.200.9");
  EventLog log;
  testing::FakeNetwork network(log);
  testing::FakeUi ui(log);
  GenericWinsockModule winsock(network, ui);
  // The fake's default lookup answer is 192.0.2.7. Once it is cleared, ResolveHost gives an empty
  // string rather than failing.
  EXPECT_EQ(winsock.ResolveHost("x"), "192.0.2.7");
  network.lookupResult.reset();
  EXPECT_EQ(winsock.ResolveHost("x"), "");
}

TEST(WinsockTest, SocketsStopShowsOneWarningPerFailedCleanup) {
  EventLog log;
  testing::FakeNetwork network(log);
  testing::FakeUi ui(log);
  GenericWinsockModule winsock(network, ui);
  EXPECT_TRUE(winsock.SocketsStart());
  winsock.SocketsStop();
  EXPECT_TRUE(ui.messages.empty());
  // A failed start is reported only through the return value. The single message comes from the
  // failed cleanup that follows.
  network.startupResult = 10091;
  EXPECT_FALSE(winsock.SocketsStart());
  network.cleanupResult = 10093;
  winsock.SocketsStop();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].first, "Windows Sockets error occurred in Cleanup.");
  EXPECT_EQ(ui.messages[0].second, MessageIcon::Exclamation);
}

struct EchoCase {
  const char* name;
  std::string address;
  IcmpHandle handle;
  std::uint32_t status;
  std::uint32_t replies;
  std::int32_t expected;
  bool sends;
};

// Each row sets the handle, echo status and reply count the fake gives, and states the code
// IcmpEcho should return and whether a payload goes out. An address that is not four dotted octets
// gives -1 without sending. A zero handle, or a send with status 0 and no replies, gives 11050.
TEST(WinsockTest, IcmpEchoOutcomes) {
  const std::vector<EchoCase> cases = {
      {"reply", "192.0.2.7", 5, 0, 1, 0, true},
      {"timeout", "192.0.2.7", 5, 11010, 0, 11010, true},
      {"icmp error", "192.0.2.7", 5, 11003, 0, 11003, true},
      {"refused send leaves status 0", "192.0.2.7", 5, 0, 0, 11050, true},
      {"no handle", "192.0.2.7", 0, 0, 0, 11050, false},
      {"bad octet", "300.1.2.3", 5, 0, 1, -1, false},
      {"host name", "example", 5, 0, 1, -1, false},
      {"broadcast equals INADDR_NONE", "255.255.255.255", 5, 0, 1, -1, false},
  };
  for (const auto& c : cases) {
    EventLog log;
    testing::FakeNetwork network(log);
    testing::FakeUi ui(log);
    GenericWinsockModule winsock(network, ui);
    network.handle = c.handle;
    network.echoStatus = c.status;
    network.replies = c.replies;
    EchoReply reply{};
    const std::string address = c.address;
    EXPECT_EQ(winsock.IcmpEcho(address, "PAYLOAD", reply), c.expected) << c.name;
    EXPECT_EQ(network.payloads.size(), c.sends ? 1u : 0u) << c.name;
    // A handle that was opened is closed exactly once.
    const bool opened = c.expected != -1 && c.handle != 0;
    // For example, the no-handle row expects 11050 with handle 0, so no close is counted.
    EXPECT_EQ(network.closes, opened ? 1 : 0) << c.name;
    EXPECT_EQ(address, c.address);
    if (c.sends) {
      // Every echo that goes out waits 500 ms and starts from a zeroed reply buffer.
      EXPECT_EQ(network.lastTimeout, 500u);
      EXPECT_TRUE(network.bufferWasZero) << c.name;
    }
  }
}

struct ProbeFixture : ::testing::Test {
  EventLog log;
  testing::FakeNetwork network{log};
  testing::FakeUi ui{log};
  testing::RecordingSink sink{&log};
  RandomGenerator random;
  GenericWinsockModule winsock{network, ui};
  Probe probe{winsock, random, sink};
};

TEST_F(ProbeFixture, OutcomeTable) {
  struct Case {
    const char* name;
    int startup;
    bool resolves;
    std::uint32_t status;
    std::uint32_t roundTrip;
    std::string text;
    int stops;
    std::vector<std::string> events;
  };
  // The probe looks up ProbeHostName, so the expected log entry is built from it instead of
  // spelling the name out.
  const std::string lookup = "lookup:" + ProbeHostName();
  const std::vector<std::string> echoed = {"status:",   "sockets-start", lookup,
                                           "icmp-open", "icmp-send",     "icmp-close"};
  // then copies the shared prefix and appends a row's own ending. The common run of status reset,
  // start, lookup and echo calls is written once.
  auto then = [](std::vector<std::string> head, std::initializer_list<std::string> tail) {
    head.insert(head.end(), tail);
    return head;
  };
  // Each probe first clears the status, then ends with exactly one status text. Sockets are
  // stopped only after they started, so the sockets-down row expects zero stops and no lookup.
  const std::vector<Case> cases = {
      {"success", 0, true, 0, 38, "[192.0.2.7] = 38 ms", 1,
       then(echoed, {"status:[192.0.2.7] = 38 ms", "sockets-stop"})},
      {"zero ms", 0, true, 0, 0, "[192.0.2.7] = 0 ms", 1,
       then(echoed, {"status:[192.0.2.7] = 0 ms", "sockets-stop"})},
      {"sockets down", 10091, true, 0, 0, "Winsock-Fehler: Netz OK?", 0,
       {"status:", "sockets-start", "status:Winsock-Fehler: Netz OK?"}},
      {"no name", 0, false, 0, 0, "DNS-Fehler: Name OK?", 1,
       {"status:", "sockets-start", lookup, "status:DNS-Fehler: Name OK?", "sockets-stop"}},
      {"timeout", 0, true, 11010, 0, "11010   [ ip req timed out ]", 1,
       then(echoed, {"status:11010   [ ip req timed out ]", "sockets-stop"})},
  };
  for (const auto& c : cases) {
    network.startupResult = c.startup;
    network.lookupResult = c.resolves ? std::optional(std::array<std::uint8_t, 4>{192, 0, 2, 7})
                                      : std::nullopt;
    network.echoStatus = c.status;
    network.roundTrip = c.roundTrip;
    // Only a zero status gets a reply, as a successful echo would.
    network.replies = c.status == 0 ? 1 : 0;
    // The fixture lives across all rows, so the counters, the sink and the log are reset before
    // each probe.
    network.stops = 0;
    sink.texts.clear();
    log.clear();
    probe.ProbeOnce();
    EXPECT_EQ(sink.texts, (std::vector<std::string>{"", c.text})) << c.name;
    EXPECT_EQ(network.stops, c.stops) << c.name;
    EXPECT_EQ(log, c.events) << c.name;
  }
}

// Two probes must send different 64-byte payloads and look up the host each time rather than
// keeping the first answer.
TEST_F(ProbeFixture, SendsSixtyFourFreshCapitalsToTheProbeHost) {
  probe.ProbeOnce();
  probe.ProbeOnce();
  ASSERT_EQ(network.payloads.size(), 2u);
  EXPECT_EQ(network.payloads[0].size(), 64u);
  EXPECT_NE(network.payloads[0], network.payloads[1]);
  EXPECT_EQ(std::count(log.begin(), log.end(), "lookup:" + ProbeHostName()), 2);
  EXPECT_EQ(network.lastDestination, 192u | 0u << 8 | 2u << 16 | 7u << 24);
}

}  // namespace
}  // namespace stayvo
