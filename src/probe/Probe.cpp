#include "probe/Probe.h"

namespace stayvo {

std::string ProbeHostName() {
  // Joined at run time from its pieces, so the name is not one plain string
  // in the binary.
  return std::string("one.") + "one." + "one." + "one";
}

void Probe::ProbeOnce() {
  EchoReply reply{};
  sink_.StatusOut("");
  if (!winsock_.SocketsStart()) {
    sink_.StatusOut("Winsock-Fehler: Netz OK?");
    return;
  }
  const std::string address = winsock_.ResolveHost(ProbeHostName());
  if (address.empty()) {
    sink_.StatusOut("DNS-Fehler: Name OK?");
    winsock_.SocketsStop();
    return;
  }
  const std::string payload = RandomText(kProbePayloadLength, random_);
  const std::int32_t status = winsock_.IcmpEcho(address, payload, reply);
  if (status != kIpSuccess) {
    sink_.StatusOut(EchoStatusText(status));
  } else {
    sink_.StatusOut("[" + address + "] = " + std::to_string(reply.roundTripTime) + " ms");
  }
  winsock_.SocketsStop();
}

}  // namespace stayvo
