#pragma once
// The program's location, the normal-file search, the OS version, the clock
// and the screen, through kernel32 and user32. Paths go through the calls
// ending in "W": a folder named outside the ANSI code page (a user name in
// Cyrillic letters) is reached as it is, not as question marks.
#include <functional>
#include <string>

#include "util/SystemPorts.h"

namespace stayvo::win32 {

class Win32FileSystem : public FileSystemPort {
 public:
  // GetModuleFileNameW of the running program.
  std::string ProgramDirectory() override;
  std::string ExecutableBaseName() override;
  // FindFirstFileW/FindNextFileW, skipping directories, hidden and system
  // entries. "Not found" gives an empty text, any other failure throws.
  std::string FindFirstNormalFile(const std::string& path) override;
  // SetFileAttributesW(FILE_ATTRIBUTE_NORMAL).
  bool SetAttributesNormal(const std::string& path) override;
  // DeleteFileW.
  bool DeleteFile(const std::string& path) override;
};

class Win32System : public SystemPort {
 public:
  // The screen comes from the front end (ui/win32); without one it is empty.
  explicit Win32System(std::function<ScreenMetrics()> screen = {}) : screen_(std::move(screen)) {}
  // GetVersionExA with a zeroed 148-byte OSVERSIONINFOA.
  OsVersionRecord QueryOsVersion() override;
  double SecondsSinceMidnight() override;
  int LocalYear() override;
  ScreenMetrics Screen() override { return screen_ ? screen_() : ScreenMetrics{}; }
  std::int64_t MonotonicMilliseconds() override;

 private:
  std::function<ScreenMetrics()> screen_;
};

// Full path of the running executable (GetModuleFileNameW), as UTF-8.
std::string ModulePath();

}  // namespace stayvo::win32
