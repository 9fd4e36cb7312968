/*
 * Tests LinuxSystem and OsVersionFromRelease. Kernel release strings must parse into major, minor
 * and build numbers, and the running kernel must match uname. Local clock and year must fall
 * between two time() readings, and screen metrics come only from an optional front-end callback.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <time.h>

#include <cstdio>

#include "util/Version.h"
#include "util/linux/LinuxSystem.h"

namespace stayvo {
namespace {

TEST(LinuxSystemTest, KernelReleaseGivesMajorMinorBuild) {
  struct Case {
    const char* release;
    std::uint32_t major, minor, build;
  };
  // Only leading dot-separated numbers count, and missing or non-numeric fields become 0. For
  // example, "6.10-rc1" stops at '-' and gives 6, 10 and 0.
  const Case cases[] = {
      {"6.1.0-18-amd64", 6, 1, 0},
      {"5.15.133.1-microsoft-standard-WSL2", 5, 15, 133},
      {"4.19.304", 4, 19, 304},
      {"6.8", 6, 8, 0},
      {"6.10-rc1", 6, 10, 0},
      {"", 0, 0, 0},
      {"unknown", 0, 0, 0},
  };
  for (const auto& c : cases) {
    const auto record = OsVersionFromRelease(c.release);
    EXPECT_EQ(record.majorVersion, c.major) << c.release;
    EXPECT_EQ(record.minorVersion, c.minor) << c.release;
    EXPECT_EQ(record.buildNumber, c.build) << c.release;
    EXPECT_EQ(record.platformId, 2u) << c.release;  // never the packed platform-1 form
  }
  EXPECT_EQ(WindowsVersionText(OsVersionFromRelease("6.1.0-18-amd64")), "6.1.0");
}

TEST(LinuxSystemTest, VersionTextOfTheRunningKernel) {
  struct utsname name {};
  ASSERT_EQ(uname(&name), 0);
  unsigned major = 0, minor = 0, build = 0;
  // sscanf leaves any field it cannot read at 0, matching the parser's default.
  std::sscanf(name.release, "%u.%u.%u", &major, &minor, &build);
  LinuxSystem system;
  EXPECT_EQ(WindowsVersionText(system), std::to_string(major) + "." + std::to_string(minor) + "." +
                                            std::to_string(build & 0xFFFF));
  EXPECT_EQ(system.KernelRelease(), name.release);
}

TEST(LinuxSystemTest, LocalClockAndYear) {
  LinuxSystem system;
  // Two time() readings bracket the calls. The upper bound adds 1 second because tm fields are
  // whole seconds, while SecondsSinceMidnight may have a fraction.
  const time_t before = time(nullptr);
  const double seconds = system.SecondsSinceMidnight();
  const int year = system.LocalYear();
  const time_t after = time(nullptr);
  struct tm first {
  }, last{};
  localtime_r(&before, &first);
  localtime_r(&after, &last);
  const double low = first.tm_hour * 3600 + first.tm_min * 60 + first.tm_sec;
  const double high = last.tm_hour * 3600 + last.tm_min * 60 + last.tm_sec + 1;
  // If midnight falls between the readings, the range check is skipped, and the year may match
  // either reading.
  if (high > low) {  // not across midnight
    EXPECT_GE(seconds, low);
    EXPECT_LT(seconds, high);
  }
  EXPECT_TRUE(year == first.tm_year + 1900 || year == last.tm_year + 1900);
}

TEST(LinuxSystemTest, ScreenComesFromTheFrontEnd) {
  LinuxSystem bare;
  // Without a callback, the screen size is 0.
  EXPECT_EQ(bare.Screen().widthTwips, 0);
  EXPECT_EQ(bare.Screen().heightTwips, 0);
  // The callback's values are passed through: 1920 * 15 = 28800 and 1080 * 15 = 16200.
  LinuxSystem withScreen([] { return ScreenMetrics{1920 * 15.0, 1080 * 15.0, 15, 15}; });
  EXPECT_EQ(withScreen.Screen().widthTwips, 28800);
  EXPECT_EQ(withScreen.Screen().heightTwips, 16200);
}

}  // namespace
}  // namespace stayvo
