#pragma once
#include <cstdint>
#include <string>

#include "util/SystemPorts.h"

namespace stayvo {

struct ProgramVersion {
  std::uint16_t major;
  std::uint16_t minor;
  std::uint16_t revision;
};

inline constexpr ProgramVersion kProgramVersion{1, 0, 51};

inline constexpr std::uint32_t kVersionShortForm = 256;  // bit 8
inline constexpr std::uint32_t kVersionAlone = 1;        // low byte 1; 0 = " (V...)"

std::string VersionText(std::uint32_t flags, ProgramVersion version = kProgramVersion);

// major.minor.build of the running OS, read the way the version record asks.
std::string WindowsVersionText(SystemPort& system);
std::string WindowsVersionText(const OsVersionRecord& record);

}  // namespace stayvo
