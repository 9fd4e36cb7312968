#pragma once
#include <cstdint>
#include <string>

namespace stayvo {

// The OS version record as the version query fills it (zeroed before the call).
struct OsVersionRecord {
  std::uint32_t osVersionInfoSize = 0;
  std::uint32_t majorVersion = 0;
  std::uint32_t minorVersion = 0;
  std::uint32_t buildNumber = 0;
  std::uint32_t platformId = 0;
};

// Screen size as the window system reports it: whole screen in twips and the
// number of twips per pixel in each direction.
struct ScreenMetrics {
  double widthTwips = 0;
  double heightTwips = 0;
  double twipsPerPixelX = 15;
  double twipsPerPixelY = 15;
};

// Files, the program's own location and the shortcut clean-up.
class FileSystemPort {
 public:
  virtual ~FileSystemPort() = default;
  // The running program's directory, without a trailing separator except at a root.
  virtual std::string ProgramDirectory() = 0;
  // The running executable's file name without its extension.
  virtual std::string ExecutableBaseName() = 0;
  // Directory search with the normal-file filter (no directories, hidden or
  // system files); wildcards in the last part. Returns the first matching
  // name, or empty. May throw for a malformed path or a missing drive.
  virtual std::string FindFirstNormalFile(const std::string& path) = 0;
  // Clears read-only, hidden, system and archive. False when refused.
  virtual bool SetAttributesNormal(const std::string& path) = 0;
  virtual bool DeleteFile(const std::string& path) = 0;
};

// Version of the running OS, the clock and the screen.
class SystemPort {
 public:
  virtual ~SystemPort() = default;
  // Fills the record the way GetVersionExA does; a failed call leaves it zero.
  virtual OsVersionRecord QueryOsVersion() = 0;
  // The kernel release as the system names it ("6.1.0-18-amd64") where the
  // system is not Windows; empty on Windows, whose version is the record.
  virtual std::string KernelRelease() { return {}; }
  // Local time of day in seconds since midnight, with its fraction.
  virtual double SecondsSinceMidnight() = 0;
  virtual int LocalYear() = 0;
  virtual ScreenMetrics Screen() = 0;
  // A steady clock in milliseconds that stands still while the machine
  // sleeps, as a timer's ticks do.
  virtual std::int64_t MonotonicMilliseconds() = 0;
};

enum class MessageIcon : std::uint32_t {
  Exclamation = 0x30,  // MB_ICONEXCLAMATION
  Information = 0x40,  // MB_ICONINFORMATION
};

// Modal message box with one OK button, titled with the product name.
class MessageBoxPort {
 public:
  virtual ~MessageBoxPort() = default;
  virtual void ShowMessage(const std::string& text, MessageIcon icon) = 0;
};

}  // namespace stayvo
