// The system adapter's view of Windows: the version text.
#include <gtest/gtest.h>

#include <string>

#include "util/Version.h"
#include "util/win32/Win32Api.h"
#include "util/win32/Win32System.h"

namespace stayvo::win32 {
namespace {

TEST(OsVersionTest, TheVersionTextIsWhatWindowsReports) {
  Win32System system;
  const OsVersionRecord record = system.QueryOsVersion();
  // 148 is the size of the ANSI OSVERSIONINFOA structure: five DWORDs and a 128-byte service-pack
  // string.
  EXPECT_EQ(record.osVersionInfoSize, 148u);
  OSVERSIONINFOW wide{};
  wide.dwOSVersionInfoSize = sizeof(wide);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // The wide call reads Windows' own answer, and the adapter's text must match it.
  GetVersionExW(&wide);
#pragma GCC diagnostic pop
  // Only the low 16 bits of the build number count. For 10, 0 and build 19045 the text is
  // "10.0.19045".
  EXPECT_EQ(WindowsVersionText(system), std::to_string(wide.dwMajorVersion) + "." +
                                            std::to_string(wide.dwMinorVersion) + "." +
                                            std::to_string(wide.dwBuildNumber & 0xFFFF));
}

}  // namespace
}  // namespace stayvo::win32
