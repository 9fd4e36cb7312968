/*
 * Wraps the network port into the calls the probe makes: sockets startup and cleanup, host lookup
 * to dotted text, and one ICMP echo whose outcome is an IP status code. EchoStatusText turns such
 * a code, including -1 for a bad address, into a display line. IcmpEcho opens an ICMP handle,
 * sends through a raw reply buffer, copies the buffer's fields back into the caller's reply and
 * closes the handle.
 */
#include "probe/Winsock.h"

#include <cstring>
#include <map>

namespace stayvo {

namespace {

// Built once on the first call as a function-local static and only read afterwards; a code missing
// here gets the unknown text in EchoStatusText.
const std::map<std::int32_t, const char*>& StatusTexts() {
  static const std::map<std::int32_t, const char*> texts = {
      {0, "ip success"},
      {500, "ping timeout"},
      {11001, "ip buf too_small"},
      {11002, "ip dest net unreachable"},
      {11003, "ip dest host unreachable"},
      {11004, "ip dest prot unreachable"},
      {11005, "ip dest port unreachable"},
      {11006, "ip no resources"},
      {11007, "ip bad option"},
      {11008, "ip hw_error"},
      {11009, "ip packet too_big"},
      {11010, "ip req timed out"},
      {11011, "ip bad req"},
      {11012, "ip bad route"},
      {11013, "ip ttl expired transit"},
      {11014, "ip ttl expired reassem"},
      {11015, "ip param_problem"},
      {11016, "ip source quench"},
      {11017, "ip option too_big"},
      {11018, "ip bad destination"},
      {11019, "ip addr deleted"},
      {11020, "ip spec mtu change"},
      {11021, "ip mtu_change"},
      {11022, "ip unload"},
      {11023, "ip addr added"},
      {11050, "ip general failure"},
      {11255, "ip pending"},
      {-1, "inet_addr: bad IP format"},
  };
  return texts;
}

}  // namespace

std::string EchoStatusText(std::int32_t status) {
  const auto& texts = StatusTexts();
  const auto found = texts.find(status);
  // Example: 11010 gives "11010   [ ip req timed out ]", and an unmapped 42 gives "42   [ unknown
  // msg returned ]".
  const char* text = found == texts.end() ? "unknown  msg returned" : found->second;
  return std::to_string(status) + "   [ " + text + " ]";
}

std::string DottedAddress(const std::array<std::uint8_t, 4>& raw) {
  return std::to_string(raw[0]) + "." + std::to_string(raw[1]) + "." + std::to_string(raw[2]) +
         "." + std::to_string(raw[3]);
}

bool GenericWinsockModule::SocketsStart() { return network_.SocketsStartup() == 0; }

void GenericWinsockModule::SocketsStop() {
  // A nonzero cleanup result is only reported to the user; nothing else changes.
  if (network_.SocketsCleanup() != 0) {
    messages_.ShowMessage("Windows Sockets error occurred in Cleanup.", MessageIcon::Exclamation);
  }
}

std::string GenericWinsockModule::ResolveHost(const std::string& hostName) {
  const auto address = network_.LookupHost(hostName);
  return address ? DottedAddress(*address) : std::string();
}

std::int32_t GenericWinsockModule::IcmpEcho(const std::string& addressText,
                                            const std::string& payload, EchoReply& reply) {
  const std::uint32_t destination = network_.InetAddr(addressText);
  if (destination == kInaddrNone) return kBadAddressStatus;
  const IcmpHandle handle = network_.IcmpCreateFile();
  // Without a handle nothing was sent: that must never read as a reply.
  if (handle == 0) return kIpGeneralFailure;

  EchoReplyBuffer buffer{};
  // The caller's current fields go into the buffer first, so a field the send leaves untouched is
  // read back unchanged.
  WriteEchoField(buffer, kEchoStatusOffset, reply.status);
  WriteEchoField(buffer, kEchoRoundTripOffset, reply.roundTripTime);
  const std::uint32_t replies =
      network_.IcmpSendEcho(handle, destination, payload, buffer, kEchoTimeoutMs);
  reply.status = ReadEchoField(buffer, kEchoStatusOffset);
  reply.roundTripTime = ReadEchoField(buffer, kEchoRoundTripOffset);
  auto status = static_cast<std::int32_t>(reply.status);
  // A failed send can leave Status at 0 (seen for a refused socket): no reply
  // came, so it is a general failure, not a success.
  if (replies == 0 && status == kIpSuccess) status = kIpGeneralFailure;
  // Closed after the fields are read; every path that obtained a handle reaches this close.
  network_.IcmpCloseHandle(handle);
  return status;
}

}  // namespace stayvo
