#pragma once
// One echo through LinuxNetwork, with the reply record read back.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "probe/linux/LinuxNetwork.h"

namespace stayvo::testing {

struct EchoOutcome {
  IcmpSocketKind kind = IcmpSocketKind::None;
  std::uint32_t replies = 0;
  std::uint32_t status = 0;
  std::uint32_t roundTripMs = 0;
  std::array<std::uint8_t, 4> address{};
  std::uint16_t dataSize = 0;
  std::string data;  // the record's data area, as far as DataSize reaches
  long long elapsedMs = 0;
};

// The echo helper of this build (its path comes from the build).
inline std::string EchoHelperPath() { return STAYVO_ECHO_HELPER; }

inline const char* KindName(IcmpSocketKind kind) {
  switch (kind) {
    case IcmpSocketKind::Datagram:
      return "Datagram";
    case IcmpSocketKind::Helper:
      return "Helper";
    default:
      return "None";
  }
}

// Opens a handle, sends one echo with the probe's timeout, closes the handle.
inline EchoOutcome Echo(const std::string& address, const std::string& data) {
  LinuxNetwork network(EchoHelperPath());
  EchoOutcome outcome;
  const IcmpHandle handle = network.IcmpCreateFile();
  outcome.kind = network.SocketKind(handle);
  if (handle == 0) return outcome;
  EchoReplyBuffer buffer{};
  const auto start = std::chrono::steady_clock::now();
  outcome.replies =
      network.IcmpSendEcho(handle, network.InetAddr(address), data, buffer, kEchoTimeoutMs);
  outcome.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
  network.IcmpCloseHandle(handle);
  outcome.status = ReadEchoField(buffer, kEchoStatusOffset);
  outcome.roundTripMs = ReadEchoField(buffer, kEchoRoundTripOffset);
  for (std::size_t i = 0; i < 4; ++i) outcome.address[i] = buffer[kEchoAddressOffset + i];
  outcome.dataSize = static_cast<std::uint16_t>(ReadEchoField(buffer, kEchoDataSizeOffset, 2));
  const std::size_t shown =
      std::min<std::size_t>(outcome.dataSize, kEchoReplyBufferSize - kEchoReplyRecordSize);
  outcome.data.assign(buffer.begin() + kEchoDataOffset,
                      buffer.begin() + kEchoDataOffset + shown);
  return outcome;
}

}  // namespace stayvo::testing
