#pragma once
// Whether this program can send an echo at all, and what to tell the user
// when it cannot: checked when auto-ping is switched on, outside the probe.
#include <string>

namespace stayvo {

enum class EchoWay { PingSocket, Helper, None };

struct EchoReadiness {
  EchoWay way = EchoWay::None;
  // Why the helper cannot send, for the message; set only for None.
  bool helperFound = false;
  bool helperHasCapability = false;  // cap_net_raw in its file's permitted set
  bool helperOnNosuidMount = false;  // where file capabilities are ignored
};

EchoReadiness CheckEchoReadiness(const std::string& helperPath);

// The German text of the one message shown when no way to send exists: the
// cause and the lasting fix.
std::string NoEchoMessage(const EchoReadiness& readiness, const std::string& helperPath);

}  // namespace stayvo
