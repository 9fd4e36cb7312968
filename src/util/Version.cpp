/*
 * Turns a program version into display text and an OS version record into major.minor.build.
 * VersionText builds the number part first, then the low byte of flags decides whether it is
 * wrapped, returned bare or dropped. WindowsVersionText picks the fields by platform id, and the
 * SystemPort overload queries the record first.
 */
#include "util/Version.h"

#include "util/NumberText.h"

namespace stayvo {

std::string VersionText(std::uint32_t flags, ProgramVersion version) {
  std::string text = std::to_string(version.major) + "." + std::to_string(version.minor);
  if ((flags & kVersionShortForm) == 0) {
    text += "." + std::to_string(version.revision);
  } else if (version.revision >= 100) {
    // Short form with a revision of 100 or more appends a letter: 151 gives 1.51, rounded by
    // RoundHalfEven to 2, so char 98, 'b'. kProgramVersion's 51 adds nothing, giving 1.0.
    text += static_cast<char>(96 + static_cast<int>(RoundHalfEven(version.revision / 100.0)));
  }
  switch (flags & 0xFFu) {
    case 0: return " (V" + text + ")";
    case 1: return text;
    default: return {};
  }
}

std::string WindowsVersionText(const OsVersionRecord& record) {
  std::uint32_t major = 0, minor = 0, build = 0;
  if (record.platformId == 1) {  // VER_PLATFORM_WIN32_WINDOWS packs all three in the build
    major = (record.buildNumber >> 24) & 0xFFu;
    minor = (record.buildNumber >> 16) & 0xFFu;
    build = record.buildNumber & 0xFFFFu;
  } else {
    major = record.majorVersion & 0xFFu;
    minor = record.minorVersion & 0xFFu;
    build = record.buildNumber & 0xFFFFu;
  }
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build);
}

std::string WindowsVersionText(SystemPort& system) {
  return WindowsVersionText(system.QueryOsVersion());
}

}  // namespace stayvo
