#pragma once
// The program's location, the normal-file search, the OS version, the clock
// and the screen, through kernel32 and user32. Paths go through the calls
// ending in "W": a folder named outside the ANSI code page (a user name in
// Cyrillic letters) is reached as it is, not as question marks.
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
  // GetVersionExA with a zeroed 148-byte OSVERSIONINFOA.
  OsVersionRecord QueryOsVersion() override;
  double SecondsSinceMidnight() override;
  int LocalYear() override;
  // GetSystemMetrics in pixels, scaled by the screen's twips per pixel
  // (1440 / logical dots per inch: 15 at 96 dpi).
  ScreenMetrics Screen() override;
  std::int64_t MonotonicMilliseconds() override;
};

// Full path of the running executable (GetModuleFileNameW), as UTF-8.
std::string ModulePath();

}  // namespace stayvo::win32
