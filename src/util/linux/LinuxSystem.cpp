/*
 * Answers the SystemPort questions on Linux. The kernel release from uname is parsed into the
 * Windows-shaped version record, local time comes from clock_gettime through localtime_r, the
 * screen comes from the injected callback and elapsed time from CLOCK_MONOTONIC. A parsed record
 * claims platform 2, so WindowsVersionText reads major, minor and build from their own fields.
 */
#include "util/linux/LinuxSystem.h"

#include <sys/utsname.h>
#include <time.h>

namespace stayvo {

namespace {
// The same size as OSVERSIONINFOA, which Win32System checks with a static_assert.
constexpr std::uint32_t kVersionRecordSize = 148;
constexpr std::uint32_t kPlatformWin32Nt = 2;

bool LocalNow(struct tm& local, long& nanoseconds) {
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  nanoseconds = now.tv_nsec;
  return localtime_r(&now.tv_sec, &local) != nullptr;
}
}  // namespace

// Reads up to three dot-separated runs of digits and stops at the first other character:
// "6.1.0-18-amd64" gives 6, 1, 0, "5.4" gives 5, 4, 0, and an empty or non-numeric release gives
// 0, 0, 0.
OsVersionRecord OsVersionFromRelease(std::string_view release) {
  std::uint32_t numbers[3] = {0, 0, 0};
  std::size_t i = 0;
  for (int part = 0; part < 3; ++part) {
    if (i >= release.size() || release[i] < '0' || release[i] > '9') break;
    std::uint32_t value = 0;
    while (i < release.size() && release[i] >= '0' && release[i] <= '9') {
      value = value * 10 + static_cast<std::uint32_t>(release[i] - '0');
      ++i;
    }
    numbers[part] = value;
    if (i >= release.size() || release[i] != '.') break;
    ++i;
  }
  OsVersionRecord record;
  record.osVersionInfoSize = kVersionRecordSize;
  record.majorVersion = numbers[0];
  record.minorVersion = numbers[1];
  record.buildNumber = numbers[2];
  record.platformId = kPlatformWin32Nt;
  return record;
}

LinuxSystem::LinuxSystem(std::function<ScreenMetrics()> screen) : screen_(std::move(screen)) {}

OsVersionRecord LinuxSystem::QueryOsVersion() {
  struct utsname name {};
  // A failed uname gives a record with only the size set here, and no platform id of 2.
  if (uname(&name) != 0) {
    OsVersionRecord zero;
    zero.osVersionInfoSize = kVersionRecordSize;
    return zero;
  }
  return OsVersionFromRelease(name.release);
}

std::string LinuxSystem::KernelRelease() {
  struct utsname name {};
  // Never empty: an empty release would read as Windows.
  if (uname(&name) != 0 || name.release[0] == '\0') return "unbekannt";
  return name.release;
}

double LinuxSystem::SecondsSinceMidnight() {
  struct tm local {};
  long nanoseconds = 0;
  // A failed clock reads as midnight, and 13:05:07 plus 250,000,000 ns gives 47107.25.
  if (!LocalNow(local, nanoseconds)) return 0;
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + nanoseconds / 1e9;
}

int LinuxSystem::LocalYear() {
  struct tm local {};
  long nanoseconds = 0;
  // A failed clock gives year 0; tm_year counts from 1900, so 131 becomes 2031.
  if (!LocalNow(local, nanoseconds)) return 0;
  return local.tm_year + 1900;
}

ScreenMetrics LinuxSystem::Screen() {
  if (screen_) return screen_();
  ScreenMetrics none;
  return none;
}

// CLOCK_MONOTONIC stands still while the machine is suspended.
std::int64_t LinuxSystem::MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace stayvo
