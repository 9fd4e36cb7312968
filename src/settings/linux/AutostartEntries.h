#pragma once
// A folder of XDG autostart entries as registry values: one
// <value name>.desktop per value, its data the Exec line in the Windows
// command-line form. Answers are registry error codes.
#include <cstdint>
#include <optional>
#include <string>

namespace stayvo {

class AutostartEntries {
 public:
  explicit AutostartEntries(std::string folder) : folder_(std::move(folder)) {}

  // The value's data; nothing when there is no such entry, it cannot be read
  // or the desktop would not start it (Hidden, disabled).
  std::optional<std::string> Read(const std::string& valueName) const;
  // The largest data, its NUL included.
  std::size_t LargestData() const;
  // Writes the entry for a REG_SZ or REG_EXPAND_SZ command line.
  long Write(const std::string& valueName, std::uint32_t type, const std::string& bytes) const;
  // Deletes a live entry; a disabled one stays as it is.
  long Delete(const std::string& valueName) const;

 private:
  std::string FindEntryFile(const std::string& valueName) const;

  std::string folder_;
};

}  // namespace stayvo
