#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "util/SystemPorts.h"

namespace stayvo {

// The kernel release "6.1.0-18-amd64" as the version record: major 6,
// minor 1, build 0, platform 2. Missing numbers stay 0.
OsVersionRecord OsVersionFromRelease(std::string_view release);

class LinuxSystem : public SystemPort {
 public:
  // The window system's screen size comes from the front end; without one
  // the sizes are 0.
  explicit LinuxSystem(std::function<ScreenMetrics()> screen = {});

  OsVersionRecord QueryOsVersion() override;
  std::string KernelRelease() override;
  double SecondsSinceMidnight() override;
  int LocalYear() override;
  ScreenMetrics Screen() override;
  std::int64_t MonotonicMilliseconds() override;

 private:
  std::function<ScreenMetrics()> screen_;
};

}  // namespace stayvo
