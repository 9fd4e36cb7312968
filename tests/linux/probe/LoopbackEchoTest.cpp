// Echo to 127.0.0.1 on the host's own loopback. Needs a way to send: a ping
// socket (net.ipv4.ping_group_range holds the user's group), or the echo
// helper with CAP_NET_RAW (root, or its file capability).
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "EchoHelpers.h"
#include "Fakes.h"
#include "SkipOrRun.h"
#include "probe/Probe.h"
#include "probe/Winsock.h"
#include "probe/linux/EchoHelperProtocol.h"
#include "probe/linux/EchoReadiness.h"

namespace stayvo {
namespace {

using testing::Echo;

std::string Letters(std::size_t count) {
  std::string text;
  // Steps of 7 modulo 26 give 'A', 'H', 'O', 'V', 'C', …, so neighbouring bytes differ and a
  // shifted or cut echo does not compare equal.
  for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('A' + i * 7 % 26);
  return text;
}

class LoopbackEcho : public ::testing::TestWithParam<std::size_t> {};

TEST_P(LoopbackEcho, ReplyFillsTheRecord) {
  const std::string data = Letters(GetParam());
  const auto outcome = Echo("127.0.0.1", data);
  // Only the helper way has this limit; a ping socket sends longer data.
  if (outcome.kind == IcmpSocketKind::Helper && data.size() > kEchoHelperMaxPayload) {
    // The helper carries the probe's 64 letters and no more.
    EXPECT_EQ(outcome.replies, 0u);
    EXPECT_EQ(outcome.status, 11050u);
    return;
  }
  EXPECT_EQ(outcome.replies, 1u);
  EXPECT_EQ(outcome.status, 0u);
  EXPECT_LE(outcome.roundTripMs, kEchoTimeoutMs) << "a reply can't take longer than the wait";
  // The round trip is measured inside the call, so it cannot exceed the wall time spent around it.
  EXPECT_LE(outcome.roundTripMs, outcome.elapsedMs);
  EXPECT_EQ(DottedAddress(outcome.address), "127.0.0.1");
  EXPECT_EQ(outcome.dataSize, data.size());
  // The data area holds 250 bytes; a longer echo is cut there.
  EXPECT_EQ(outcome.data, data.substr(0, 250));
}

// The sizes are the probe's 64, empty, a single odd byte, one past the helper limit, exactly the
// 250-byte data area, and 300, which is cut to 250.
INSTANTIATE_TEST_SUITE_P(DataSizes, LoopbackEcho, ::testing::Values(64, 0, 1, 65, 250, 300),
                         [](const auto& info) { return "Bytes" + std::to_string(info.param); });

TEST(LoopbackEchoCore, IcmpEchoOverLinuxNetworkReportsSuccess) {
  LinuxNetwork network(testing::EchoHelperPath());
  testing::RecordingMessages messages;
  GenericWinsockModule winsock(network, messages);
  ASSERT_TRUE(winsock.SocketsStart());
  EchoReply reply{};
  EXPECT_EQ(winsock.IcmpEcho("127.0.0.1", Letters(64), reply), 0);
  EXPECT_LE(reply.roundTripTime, kEchoTimeoutMs);
  // An octet of 256 makes the address invalid, so the echo fails with -1 before anything is sent.
  EXPECT_EQ(winsock.IcmpEcho("127.0.0.256", Letters(64), reply), -1);
  winsock.SocketsStop();
  EXPECT_TRUE(messages.shown.empty());
}

TEST(LoopbackEchoCore, ClosedOrMissingHandleIsAFailureNotAReply) {
  LinuxNetwork network(testing::EchoHelperPath());
  const IcmpHandle handle = network.IcmpCreateFile();
  ASSERT_NE(handle, 0u);
  network.IcmpCloseHandle(handle);
  // A closed handle and handle 0 must both give no reply and set status 11050 in the buffer.
  for (const IcmpHandle stale : {handle, IcmpHandle{0}}) {
    EchoReplyBuffer buffer{};
    EXPECT_EQ(network.IcmpSendEcho(stale, network.InetAddr("127.0.0.1"), "x", buffer, 500), 0u);
    EXPECT_EQ(ReadEchoField(buffer, kEchoStatusOffset), 11050u);
  }
}

}  // namespace
}  // namespace stayvo

int main(int argc, char** argv) {
  // The lambda returns a reason only when CheckEchoReadiness finds no way to send, and empty text
  // otherwise.
  return stayvo::testing::SkipOrRunAllTests(argc, argv, []() -> std::string {
    if (stayvo::CheckEchoReadiness(stayvo::testing::EchoHelperPath()).way ==
        stayvo::EchoWay::None) {
      return "no way to send an echo here. Run as root, allow ping sockets for your group "
             "(sysctl net.ipv4.ping_group_range), or give the echo helper cap_net_raw+p";
    }
    return "";
  });
}
