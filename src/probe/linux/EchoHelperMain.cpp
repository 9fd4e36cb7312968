// stayvo-echo: sends one ICMP echo for Stayvo where ping sockets are closed.
// It may hold CAP_NET_RAW in its permitted set (a file capability); it makes
// it effective only to open its raw socket and then drops every capability
// before it reads a byte from the network. It takes nothing from its
// environment and hands out no socket: only the outcome, as one line.
#include <sys/capability.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "probe/NetworkPort.h"
#include "probe/linux/EchoHelperProtocol.h"
#include "probe/linux/IcmpStatus.h"
#include "probe/linux/SocketEcho.h"

namespace {

using namespace stayvo;

// Raises CAP_NET_RAW from the permitted set for the one call that needs it.
// Without it in the permitted set (root aside) the socket call simply fails.
int OpenRawSocketWithCapability() {
  if (cap_t caps = cap_get_proc()) {
    cap_flag_value_t permitted = CAP_CLEAR;
    const cap_value_t raw[] = {CAP_NET_RAW};
    if (cap_get_flag(caps, CAP_NET_RAW, CAP_PERMITTED, &permitted) == 0 && permitted == CAP_SET &&
        cap_set_flag(caps, CAP_EFFECTIVE, 1, raw, CAP_SET) == 0) {
      cap_set_proc(caps);
    }
    cap_free(caps);
  }
  return OpenRawEchoSocket();
}

// Empties the effective, permitted and inheritable sets for good.
bool DropAllCapabilities() {
  cap_t none = cap_init();
  if (none == nullptr) return false;
  const bool dropped = cap_set_proc(none) == 0;
  cap_free(none);
  return dropped;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Nothing outside the arguments steers a program that may hold a capability.
  clearenv();
  prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);

  const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  const bool checkOnly = arguments.size() == 1 && arguments[0] == kEchoHelperCheck;
  const auto request = checkOnly ? std::nullopt : ParseEchoHelperArguments(arguments);
  if (!checkOnly && !request) {
    std::fputs("usage: stayvo-echo ADDRESS TIMEOUT_MS PAYLOAD_HEX | --check\n", stderr);
    return 2;
  }

  const int fd = OpenRawSocketWithCapability();
  const int openError = errno;
  if (!DropAllCapabilities()) {
    // Never go on to read the network with a capability left.
    if (fd >= 0) close(fd);
    return 3;
  }
  if (checkOnly) {
    if (fd >= 0) close(fd);
    return fd >= 0 ? 0 : 1;
  }

  EchoHelperOutcome outcome;
  if (fd < 0) {
    outcome.status = StatusFromErrno(openError);
  } else {
    EchoReplyBuffer buffer{};
    EchoOverSocket(fd, request->destination, request->payload, buffer, request->timeoutMs);
    close(fd);
    outcome.status = static_cast<std::int32_t>(ReadEchoField(buffer, kEchoStatusOffset));
    outcome.roundTripMs = ReadEchoField(buffer, kEchoRoundTripOffset);
    std::memcpy(&outcome.address, buffer.data() + kEchoAddressOffset, 4);
  }
  const std::string line = FormatEchoHelperOutcome(outcome);
  return std::fwrite(line.data(), 1, line.size(), stdout) == line.size() && std::fflush(stdout) == 0
             ? 0
             : 4;
}
