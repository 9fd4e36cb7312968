#pragma once
#include <set>
#include <string>

#include "settings/SettingsPorts.h"

namespace stayvo {

// The profile-string calls over an INI file. Reading a missing or unreadable
// file gives the default; a write edits only the key's own line, leaves the
// file alone when the key holds the value already, and replaces the file
// atomically. Nothing throws.
//
// Only regular files up to kMaxProfileBytes are read or written; a larger
// one is left alone for the rest of the run, anything else (a FIFO, a
// device, a folder) each time it is met.
//
// When the folder of the file cannot be written, the settings live in a
// file of the same name in the user's own folder: its first write starts
// from the named file's content, and from then on it is read instead.
class ProfileFile : public ProfilePort {
 public:
  static constexpr std::size_t kMaxProfileBytes = 1024 * 1024;

  // userFolder: that folder; empty means $XDG_CONFIG_HOME/stayvo.
  explicit ProfileFile(std::string userFolder = {});

  std::string GetString(const std::string& section, const std::string& key,
                        const std::string& defaultValue, std::size_t bufferSize,
                        const std::string& fileName) override;
  bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                   const std::string& fileName) override;

 private:
  struct Place {
    std::string file;       // read and written
    std::string startFrom;  // while file is missing: read, and its content written first
  };
  Place Locate(const std::string& fileName) const;
  struct Current;
  Current Read(const Place& place);

  std::string userFolder_;
  std::set<std::string> tooLarge_;
};

}  // namespace stayvo
