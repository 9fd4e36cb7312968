// The one message shown when no echo can be sent: it names the cause and the
// lasting fix, and offers setcap only where a capability would help.
#include <gtest/gtest.h>

#include "probe/linux/EchoReadiness.h"

namespace stayvo {
namespace {

constexpr const char* kHelper = "/usr/lib/stayvo/stayvo-echo";

TEST(NoEchoMessage, NamesTheCauseAndTheLastingFix) {
  const struct {
    const char* name;
    EchoReadiness readiness;
    const char* cause;
    bool offersSetcap;
  } cases[] = {
      {"helper missing", {EchoWay::None, false, false, false}, "fehlt.", false},
      {"no capability", {EchoWay::None, true, false, false}, "fehlt die Berechtigung CAP_NET_RAW",
       true},
      {"nosuid mount", {EchoWay::None, true, false, true}, "„nosuid“", false},
      {"capability not usable", {EchoWay::None, true, true, false}, "darf sie hier aber nicht",
       false},
  };
  const std::string setcap = std::string("setcap cap_net_raw+p ") + kHelper;
  for (const auto& c : cases) {
    const std::string text = NoEchoMessage(c.readiness, kHelper);
    EXPECT_NE(text.find("keine Pings senden"), std::string::npos) << c.name;
    EXPECT_NE(text.find("net.ipv4.ping_group_range"), std::string::npos) << c.name;
    EXPECT_NE(text.find(kHelper), std::string::npos) << c.name;
    EXPECT_NE(text.find(c.cause), std::string::npos) << c.name << ":\n" << text;
    EXPECT_EQ(text.find(setcap) != std::string::npos, c.offersSetcap) << c.name << ":\n" << text;
    // The sysctl way works in every case and lasts past a reboot.
    EXPECT_NE(text.find("/etc/sysctl.d"), std::string::npos) << c.name;
    EXPECT_NE(text.find("net.ipv4.ping_group_range = 0 2147483647"), std::string::npos) << c.name;
    EXPECT_NE(text.find("Ein Neustart von Stayvo ist danach nicht nötig"), std::string::npos)
        << c.name;
  }
}

}  // namespace
}  // namespace stayvo
